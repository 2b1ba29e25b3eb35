#pragma once

#include <string>
#include <string_view>

namespace kelvra::platform {

// "<context>: <the system's text for error_number> (<error_number>)", the one
// form every failed system call of the platform layer takes.
std::string system_error_text(std::string_view context, int error_number);

}  // namespace kelvra::platform
