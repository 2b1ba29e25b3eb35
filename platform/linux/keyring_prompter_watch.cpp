#include "platform/linux/keyring_prompter_watch.h"

#include <gio/gio.h>

#include <string>

namespace kelvra::platform {
namespace {

constexpr const char* prompter_name = "org.gnome.keyring.SystemPrompter";
// GNOME Keyring's daemon owns this name beside the Secret Service's.
constexpr const char* gnome_keyring_name = "org.gnome.keyring";

std::string owner_of(GDBusConnection* bus, const char* name, GCancellable* cancellable) {
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "GetNameOwner", g_variant_new("(s)", name),
                                                G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable, nullptr);
  if (reply == nullptr) return {};  // nobody owns it (or the bus is gone)
  const gchar* owner = nullptr;
  g_variant_get(reply, "(&s)", &owner);
  std::string text(owner);
  g_variant_unref(reply);
  return text;
}

void on_owner_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                      gpointer seen) {
  const gchar* new_owner = nullptr;
  g_variant_get(parameters, "(&s&s&s)", nullptr, nullptr, &new_owner);
  if (new_owner != nullptr && *new_owner != '\0') *static_cast<bool*>(seen) = true;
}

}  // namespace

KeyringPrompterWatch::KeyringPrompterWatch(GDBusConnection* bus, const char* service_owner, GCancellable* cancellable)
    : bus_(bus), cancellable_(cancellable) {
  if (service_owner == nullptr || owner_of(bus_, gnome_keyring_name, cancellable_) != service_owner) return;
  seen_ = false;
  context_ = g_main_context_new();
  // Subscribed before the owner is read, so that no change falls between.
  g_main_context_push_thread_default(context_);
  subscription_ = g_dbus_connection_signal_subscribe(bus_, "org.freedesktop.DBus", "org.freedesktop.DBus",
                                                     "NameOwnerChanged", "/org/freedesktop/DBus", prompter_name,
                                                     G_DBUS_SIGNAL_FLAGS_NONE, on_owner_changed, &seen_, nullptr);
  g_main_context_pop_thread_default(context_);
  if (!owner_of(bus_, prompter_name, cancellable_).empty()) seen_ = true;
}

KeyringPrompterWatch::~KeyringPrompterWatch() {
  if (context_ == nullptr) return;
  g_dbus_connection_signal_unsubscribe(bus_, subscription_);
  drain();
  g_main_context_unref(context_);
}

// The bus delivers the name's change before anything the prompter made the
// keyring answer, so once the call has its answer the change is queued here.
bool KeyringPrompterWatch::prompter_seen() {
  if (context_ == nullptr) return seen_;
  drain();
  if (!seen_ && !owner_of(bus_, prompter_name, cancellable_).empty()) seen_ = true;
  return seen_;
}

void KeyringPrompterWatch::drain() {
  while (g_main_context_iteration(context_, FALSE)) {
  }
}

}  // namespace kelvra::platform
