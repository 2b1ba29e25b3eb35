#pragma once

#include <chrono>

#include "base/wait_list.h"

namespace kelvra::app::managed {

// Completes after `duration` on the caller's runtime; it can be one branch
// of a select (see base/timer.h).
Wait<void> delay(std::chrono::milliseconds duration);

}  // namespace kelvra::app::managed
