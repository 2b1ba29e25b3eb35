#pragma once

#include <chrono>
#include <cstdint>

namespace kelvra::app {

// Milliseconds since the process-wide reference instant of the
// "KELVRA_START" lines, which is taken at the first call. Any thread.
std::uint64_t start_mark_ms();

}  // namespace kelvra::app
