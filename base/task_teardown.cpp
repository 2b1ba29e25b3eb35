#include "base/task_teardown.h"

namespace kelvra::detail {

bool finish_live_tasks(boost::asio::io_context& context, LiveTasks& tasks, std::chrono::nanoseconds limit) {
  context.restart();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!tasks.empty()) {
    // Again each turn: a task may spawn another while it ends.
    tasks.abort_all();
    if (context.run_one_until(deadline) == 0) break;
  }
  return tasks.empty();
}

}  // namespace kelvra::detail
