#pragma once

#include <array>
#include <chrono>

#include <boost/asio/awaitable.hpp>

#include "base/task.h"
#include "engine/drive_loop.h"

namespace kelvra::app::session {

using DirectionHandle = TaskHandle<engine::DriveResult>;

struct DirectionWait {
  bool both_ended = false;
  std::array<bool, 2> ended{};  // Speak, Listen, by the time the wait returned
};

// Waits until both direction tasks have ended (whatever their outcome; the
// results are discarded) or `deadline` passes. The handles stay with the
// caller; a task still running at the deadline is left running.
boost::asio::awaitable<DirectionWait> wait_for_direction_tasks(DirectionHandle& speak, DirectionHandle& listen,
                                                               std::chrono::steady_clock::time_point deadline);

// The shut-down step: waits until `deadline`, then aborts the tasks that have
// not ended and waits for them without a limit.
boost::asio::awaitable<DirectionWait> end_direction_tasks(DirectionHandle& speak, DirectionHandle& listen,
                                                          std::chrono::steady_clock::time_point deadline);

}  // namespace kelvra::app::session
