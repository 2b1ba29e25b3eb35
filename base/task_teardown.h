#pragma once

#include <boost/asio/io_context.hpp>

#include <chrono>

#include "base/live_tasks.h"

namespace kelvra::detail {

// Aborts every task of `tasks` and runs `context` on the calling thread
// until all have ended, so that no task's frame outlives what it refers to.
// Only once nothing else runs `context`. False when a task had not ended
// `limit` after its abort (a task that catches the abort may still run a
// short clean-up).
bool finish_live_tasks(boost::asio::io_context& context, LiveTasks& tasks,
                       std::chrono::nanoseconds limit = std::chrono::seconds(10));

}  // namespace kelvra::detail
