#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra::platform {

// An X11 launcher's startup id (DESKTOP_STARTUP_ID, freedesktop.org startup
// notification) ends in "_TIME" and the X server time of the click that
// launched: that time, or nothing when the id carries none (or 0).
std::optional<std::uint32_t> startup_launch_time(std::string_view startup_id);

// The message that ends the launch feedback of `startup_id`:
// "remove: ID=<id>", the id quoted and escaped where it holds a space, a
// double quote or a backslash.
std::string startup_removal_message(std::string_view startup_id);

}  // namespace kelvra::platform
