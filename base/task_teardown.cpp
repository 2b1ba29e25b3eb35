#include "base/task_teardown.h"

#include <boost/asio/post.hpp>

namespace kelvra::detail {

bool finish_live_tasks(boost::asio::io_context& context, LiveTasks& tasks, std::chrono::nanoseconds limit) {
  context.restart();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool abort_queued = false;
  while (!tasks.empty()) {
    // Aborted from inside the io_context: outside it, co_spawn queues the
    // cancellation for later, and a task that ends meanwhile would have it
    // delivered to its freed state. Again each turn, since a task may spawn
    // another while it ends.
    if (!abort_queued) {
      abort_queued = true;
      boost::asio::post(context, [&tasks, &abort_queued] {
        abort_queued = false;
        tasks.abort_all();
      });
    }
    if (context.run_one_until(deadline) == 0) break;
  }
  return tasks.empty();
}

}  // namespace kelvra::detail
