#pragma once

#include <chrono>

namespace kelvra::app::formats {

// A UTC instant as the history stores it (RFC 3339, down to nanoseconds).
using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;

}  // namespace kelvra::app::formats
