/*
 * Keeps a locked table of unfinished tasks' cancellation signals, keyed by ids that count up, so
 * that one call can abort whatever has not been removed yet.
 */
#include "base/live_tasks.h"

#include <vector>

namespace kelvra::detail {

LiveTasks::Id LiveTasks::add(std::shared_ptr<boost::asio::cancellation_signal> cancel) {
  std::lock_guard lock(mutex_);
  const Id id = next_id_++;
  tasks_.emplace(id, Entry{std::move(cancel)});
  return id;
}

void LiveTasks::remove(Id id) {
  std::lock_guard lock(mutex_);
  tasks_.erase(id);
}

bool LiveTasks::empty() const {
  std::lock_guard lock(mutex_);
  return tasks_.empty();
}

void LiveTasks::abort_all() {
  std::vector<std::shared_ptr<boost::asio::cancellation_signal>> pending;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, entry] : tasks_) {
      if (entry.aborted) continue;
      // Marked under the lock, so a later abort_all() skips this task.
      entry.aborted = true;
      // Shared ownership keeps the signal alive if the entry is removed before the emit.
      pending.push_back(entry.cancel);
    }
  }
  // Outside the lock: a task that ends at once removes itself.
  for (auto& cancel : pending) cancel->emit(boost::asio::cancellation_type::terminal);
}

}  // namespace kelvra::detail
