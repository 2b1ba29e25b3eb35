#pragma once

#include <optional>

namespace kelvra::ui {

// What the Wayland compositor of this process's environment announces in
// its registry, as far as the window's start depends on it.
struct WaylandGlobals {
  // A seat (wl_seat): without one nothing can be typed.
  bool seat = false;
  // A server-side decoration manager (zxdg_decoration_manager_v1, or KDE's
  // org_kde_kwin_server_decoration_manager): the compositor draws the
  // window's frame itself.
  bool decorates_windows = false;
};

// Asked on a connection of its own, closed again. Nothing when there is no
// compositor to ask, or when WAYLAND_SOCKET hands over a connection, which
// only one client may take (Qt's).
std::optional<WaylandGlobals> wayland_compositor_globals();

}  // namespace kelvra::ui
