#pragma once

#include <cstdint>
#include <string>

namespace kelvra::app::controller {

// What the coach says about translated audio waiting to be played:
// disconnected, switching (connected, no level yet) or the queued seconds
// with two decimals.
std::string coach_queue_text(bool connected, bool level_known, std::uint64_t queued_ms, bool english);

}  // namespace kelvra::app::controller
