#pragma once

#include <optional>
#include <string>

#include "base/environment.h"

namespace kelvra::ui {

// The Qt platforms to try, in order, for `environment`: QT_QPA_PLATFORM
// as the user set it; else Wayland when WAYLAND_DISPLAY or WAYLAND_SOCKET
// names a compositor, with X11 (XWayland) as the fallback when DISPLAY is
// set too; X11 alone with DISPLAY only; nothing without a display.
std::optional<std::string> display_platforms(const Environment& environment);

// Whether the program asks Qt for a client-side input method (fcitx5, ibus:
// QT_IM_MODULE set, and not to "wayland"), which Qt's Wayland client then
// uses instead of the compositor's text-input protocol.
bool client_side_input_method(const Environment& environment);

}  // namespace kelvra::ui
