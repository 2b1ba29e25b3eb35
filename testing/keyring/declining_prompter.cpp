#include "testing/keyring/declining_prompter.h"

#include <gio/gio.h>

#include "base/check.h"

namespace kelvra::testing {

DecliningPrompter::DecliningPrompter(const std::string& bus_address) {
  connection_ = g_dbus_connection_new_for_address_sync(
      bus_address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  KELVRA_CHECK(connection_ != nullptr, "the prompter could not reach the bus");
  // DBUS_NAME_FLAG_DO_NOT_QUEUE (4); 1 is the primary owner's answer.
  GVariant* reply = g_dbus_connection_call_sync(
      connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", "org.gnome.keyring.SystemPrompter", 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
      10000, nullptr, nullptr);
  guint32 answer = 0;
  if (reply != nullptr) {
    g_variant_get(reply, "(u)", &answer);
    g_variant_unref(reply);
  }
  KELVRA_CHECK(answer == 1, "the prompter's name is taken");
}

DecliningPrompter::~DecliningPrompter() {
  g_dbus_connection_close_sync(connection_, nullptr, nullptr);
  g_object_unref(connection_);
}

}  // namespace kelvra::testing
