#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QWindow;

namespace kelvra::ui {

// What a later start asks of the shown window on X11, beside what Qt does.
struct X11Activation {
  std::optional<std::uint32_t> launch_time;  // the launch's X server time
  std::string startup_id;                    // the launch feedback to end; empty: none
};

// On X11: brings `window` to the workspace the user is on (a window
// manager activates a window on another one only by switching away, or
// not at all), ends the launch feedback of `startup_id` and, with a launch
// time and a window manager that takes activation requests, asks it to
// activate the window as of that time. True when that request went out;
// false leaves the activation to Qt (whose own request carries the
// program's last event time: older than the launch, and refused by a
// window manager that prevents focus stealing). Nothing on other
// platforms. UI thread, with the window mapped.
bool activate_on_x11(QWindow& window, const X11Activation& activation);

// On X11: asks the window manager to show the minimised `window` again,
// leaving its other states as they are (Qt 6.4's own return from minimised
// takes the window out of its maximised or full-screen state and then asks
// for that state anew, which the user sees as a jump). False on other
// platforms. UI thread.
bool show_minimised_again_on_x11(QWindow& window);

}  // namespace kelvra::ui
