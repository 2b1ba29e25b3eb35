#pragma once

#include <optional>

namespace kelvra::ui {

// What the Wayland compositor of this process's environment announces in
// its registry, as far as the window's start depends on it.
struct WaylandGlobals {
  // A seat (wl_seat): without one nothing can be typed.
  bool seat = false;
  // The compositor draws the window's frame itself: asked for a probe
  // toplevel's decoration (zxdg_decoration_manager_v1) with no mode
  // preferred, as Qt 6.4 asks, it answered server-side. A compositor without
  // that manager, one that answered client-side or not within 2 s, and one
  // with only KDE's manager (which Qt 6.4 does not use) leave it to Qt.
  bool decorates_windows = false;
};

// Asked on a connection of its own, closed again: one round trip, and the
// probe's where the decoration manager is offered. Nothing when there is no
// compositor to ask, or when WAYLAND_SOCKET hands over a connection, which
// only one client may take (Qt's).
std::optional<WaylandGlobals> wayland_compositor_globals();

}  // namespace kelvra::ui
