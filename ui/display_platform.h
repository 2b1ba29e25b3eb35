#pragma once

#include <functional>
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

// The input method to ask Qt for in place of its own choice: "compose" on
// Wayland when the compositor offers no seat and no client-side method is
// asked for (Qt 6.4's Wayland client would read a missing seat's text
// input; ui_application.cpp), else nothing. `seat_offered` asks the
// compositor, only when the rest leaves it open; nothing from it (no
// compositor to ask) leaves Qt's choice.
std::optional<std::string> input_method_override(const std::string& platforms, const Environment& environment,
                                                 const std::function<std::optional<bool>()>& seat_offered);

}  // namespace kelvra::ui
