#pragma once

#include <optional>

namespace kelvra::ui {

// Whether the Wayland compositor of this process's environment offers a
// seat (wl_seat): asked on a connection of its own, closed again. Nothing
// when there is no compositor to ask, or when WAYLAND_SOCKET hands over a
// connection, which only one client may take (Qt's).
std::optional<bool> wayland_compositor_offers_seat();

}  // namespace kelvra::ui
