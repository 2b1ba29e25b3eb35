/*
 * Plays the desktop's prompter on a test bus by owning its bus name over a separate GDBus
 * connection. One variant exports no object, so calls to it are refused. The other exports the
 * prompting interface, counts the prompts begun and replies from its own thread. Both get their
 * connection from connect_as_prompter and give it up through disconnect. In the second, the main
 * context has to exist before the object is registered, and the thread has to be joined before
 * anything it uses is released.
 */
#include "testing/keyring/declining_prompter.h"

#include <gio/gio.h>

#include "base/check.h"

namespace kelvra::testing {
namespace {

constexpr const char* prompter_name = "org.gnome.keyring.SystemPrompter";

// A connection of its own that owns the prompter's name.
GDBusConnection* connect_as_prompter(const std::string& bus_address) {
  // A connection made from an address is private, not GLib's shared session one. The message-bus
  // flag makes GDBus say Hello to the bus, which has to happen before a name can be requested.
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      bus_address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  KELVRA_CHECK(connection != nullptr, "the prompter could not reach the bus");
  // DBUS_NAME_FLAG_DO_NOT_QUEUE (4); 1 is the primary owner's answer.
  GVariant* reply = g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", prompter_name, 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
      nullptr);
  // Stays 0 when the request fails or gets no reply within 10 seconds, so that case ends in the
  // same check as a name owned by someone else.
  guint32 answer = 0;
  if (reply != nullptr) {
    g_variant_get(reply, "(u)", &answer);
    g_variant_unref(reply);
  }
  KELVRA_CHECK(answer == 1, "the prompter's name is taken");
  return connection;
}

void disconnect(GDBusConnection* connection) {
  // The bus releases the name when the connection closes, even if something else still holds a
  // reference to the object.
  g_dbus_connection_close_sync(connection, nullptr, nullptr);
  g_object_unref(connection);
}

// The prompter's side of GCR's private prompting interface.
constexpr const char* prompter_interface =
    "<node><interface name='org.gnome.keyring.internal.Prompter'>"
    "<method name='BeginPrompting'><arg name='callback' type='o' direction='in'/></method>"
    "<method name='PerformPrompt'><arg name='callback' type='o' direction='in'/>"
    "<arg name='type' type='s' direction='in'/><arg name='properties' type='a{sv}' direction='in'/>"
    "<arg name='exchange' type='s' direction='in'/></method>"
    "<method name='StopPrompting'><arg name='callback' type='o' direction='in'/></method>"
    "</interface></node>";

// Runs on SilentPrompter's thread. `begun` is the address of begun_, given at registration; the
// counter is atomic because prompts_begun reads it from other threads.
void answer_silently(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*,
                     const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                     gpointer begun) {
  if (g_str_equal(method, "BeginPrompting")) ++*static_cast<std::atomic<int>*>(begun);
  // A null value is sent as an empty reply, which fits all three methods because none declares an
  // out argument.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // Stopped by the daemon: done with this client, as a prompter says.
  if (g_str_equal(method, "StopPrompting")) {
    const gchar* callback = nullptr;
    g_variant_get(parameters, "(&o)", &callback);
    // No callback is passed, so nothing waits for an answer and the loop stays free for the next
    // call.
    g_dbus_connection_call(connection, sender, callback, "org.gnome.keyring.internal.Prompter.Callback",
                           "PromptDone", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }
}

}  // namespace

DecliningPrompter::DecliningPrompter(const std::string& bus_address)
    : connection_(connect_as_prompter(bus_address)) {}

DecliningPrompter::~DecliningPrompter() { disconnect(connection_); }

SilentPrompter::SilentPrompter(const std::string& bus_address) : context_(g_main_context_new()) {
  // The object's calls are dispatched on the context current where it is
  // registered: this one's, run by its thread.
  g_main_context_push_thread_default(context_);
  connection_ = connect_as_prompter(bus_address);
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(prompter_interface, nullptr);
  KELVRA_CHECK(node != nullptr, "the prompter's interface does not parse");
  static const GDBusInterfaceVTable vtable = {answer_silently, nullptr, nullptr, {}};
  registration_ = g_dbus_connection_register_object(connection_, "/org/gnome/keyring/Prompter",
                                                    node->interfaces[0], &vtable, &begun_, nullptr, nullptr);
  // The registration keeps its own reference to the interface description, so the parsed tree can
  // go now.
  g_dbus_node_info_unref(node);
  // Popped before the thread starts: pushing a context also acquires it, and only one thread can
  // own it at a time.
  g_main_context_pop_thread_default(context_);
  KELVRA_CHECK(registration_ != 0, "the prompter's object could not be registered");
  loop_ = g_main_loop_new(context_, FALSE);
  thread_ = std::thread([loop = loop_, context = context_] {
    g_main_context_push_thread_default(context);
    g_main_loop_run(loop);
    g_main_context_pop_thread_default(context);
  });
}

SilentPrompter::~SilentPrompter() {
  // Quit from inside the loop: a quit before it runs would be lost.
  g_main_context_invoke(
      context_,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      loop_);
  // Once joined, no handler can be running, so the counter, the connection and the loop can be
  // taken down.
  thread_.join();
  g_dbus_connection_unregister_object(connection_, registration_);
  disconnect(connection_);
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

}  // namespace kelvra::testing
