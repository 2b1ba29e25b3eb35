/*
 * Sends raw X11 requests over Qt's own xcb connection to bring a window to the user's workspace,
 * activate it, end launch feedback or map it again. Both public functions first fetch that
 * connection and return false without one. Activation reads the window manager's state from root
 * and window properties with blocking round trips, then answers with client messages sent to the
 * root window. Those go out in a fixed order: workspace move, activation, startup message, then
 * one flush.
 */
#include "ui/x11_window_activation.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/startup_id.h"

namespace kelvra::ui {
namespace {

// As a _NET_WM_DESKTOP value, this marks a window shown on every workspace, so it never needs
// moving.
constexpr std::uint32_t all_desktops = 0xFFFFFFFF;
constexpr std::uint32_t source_application = 1;

template <class T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Waits for the server's reply. The 0 passed for only-if-exists makes the server create an unknown
// name, so XCB_ATOM_NONE comes back only when the request itself fails.
xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
  XcbReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(connection,
                            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
                            nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The first 32-bit value of a property, when it has one.
std::optional<std::uint32_t> cardinal(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type) {
  XcbReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1), nullptr),
      &std::free);
  // A missing property is reported with format 0. One of another type keeps its real format but
  // carries no bytes, so the length needs its own check before the copy.
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
  std::uint32_t value = 0;
  std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
  return value;
}

// A message for the window manager, sent to the root as EWMH asks.
void send_to_window_manager(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                            std::initializer_list<std::uint32_t> data) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  std::size_t at = 0;
  // The event holds five 32-bit slots, so callers may pass at most five values; the rest stay zero
  // from the initialiser.
  for (const std::uint32_t value : data) event.data.data32[at++] = value;
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
}

// A startup-notification message: its bytes and a closing NUL in pieces of
// 20, the first typed _NET_STARTUP_INFO_BEGIN, to everyone watching the root.
void send_startup_message(xcb_connection_t* connection, xcb_window_t root, xcb_window_t sender,
                          const std::string& message) {
  const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
  const std::size_t length = message.size() + 1;
  // A 45-byte message has length 46 and goes out as 20, 20 and 6 bytes, the last piece padded with
  // zeros. A 40-byte one needs a third piece just for the NUL.
  for (std::size_t sent = 0; sent < length; sent += 20) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = sender;
    event.type = sent == 0 ? begin : more;
    std::memcpy(event.data.data8, message.c_str() + sent, std::min<std::size_t>(20, length - sent));
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
  }
}

// The connection belongs to Qt, so callers must not disconnect it. Null when Qt runs on another
// platform plugin.
xcb_connection_t* qt_connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

bool activate_on_x11(QWindow& window, const X11Activation& activation) {
  xcb_connection_t* connection = qt_connection();
  if (connection == nullptr) return false;
  const auto id = static_cast<xcb_window_t>(window.winId());
  // The geometry reply supplies the root of the window's own screen, and its absence stops
  // everything before any message is sent.
  XcbReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
  if (!geometry) return false;
  const xcb_window_t root = geometry->root;

  const xcb_atom_t wm_desktop = atom(connection, "_NET_WM_DESKTOP");
  const auto current = cardinal(connection, root, atom(connection, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
  const auto desktop = cardinal(connection, id, wm_desktop, XCB_ATOM_CARDINAL);
  // With the user on 2 and the window on 0, it is moved to 2. If either property can't be read,
  // the window stays where it is.
  if (current && desktop && *desktop != *current && *desktop != all_desktops) {
    send_to_window_manager(connection, root, id, wm_desktop, {*current, source_application});
  }

  // A window manager that takes activation requests keeps the property.
  const xcb_atom_t active_window = atom(connection, "_NET_ACTIVE_WINDOW");
  const auto active = cardinal(connection, root, active_window, XCB_ATOM_WINDOW);
  // Tests that the property exists, not its value: a root reporting window 0 as active still
  // counts.
  const bool activated = activation.launch_time && active;
  if (activated) {
    send_to_window_manager(connection, root, id, active_window,
                           {source_application, *activation.launch_time, *active == id ? xcb_window_t{XCB_NONE} : *active});
  }
  // Independent of `activated`: the feedback ends even when activation is left to Qt.
  if (!activation.startup_id.empty()) {
    send_startup_message(connection, root, id, platform::startup_removal_message(activation.startup_id));
  }
  // xcb only queues these requests, and no reply is awaited after them that would push them out.
  xcb_flush(connection);
  return activated;
}

bool show_minimised_again_on_x11(QWindow& window) {
  xcb_connection_t* connection = qt_connection();
  if (connection == nullptr) return false;
  // An iconic window goes back to the normal state when its client maps it;
  // Qt learns the new states from the window manager's properties.
  xcb_map_window(connection, static_cast<xcb_window_t>(window.winId()));
  xcb_flush(connection);
  return true;
}

}  // namespace kelvra::ui
