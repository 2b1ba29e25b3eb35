/*
 * Hands file writes from calling threads to one background thread through a queue of jobs. The
 * queue, the path being written, the failures and the waiters are all guarded by one mutex, which
 * the thread releases only while it is on the disk. One condition variable wakes the thread for
 * work, the other wakes callers waiting for a file to finish.
 */
#include "app/history/session_file_writer.h"

#include <algorithm>

#include "base/atomic_file.h"
#include "base/log.h"
#include "base/thread_name.h"

namespace kelvra::app::history {

// The thread starts running at once, so thread_ has to stay the last member: the mutex, queue and
// flags must be constructed before run() touches them.
SessionFileWriter::SessionFileWriter() : thread_([this] { run(); }) {}

SessionFileWriter::~SessionFileWriter() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so the change cannot fall between the thread's check of its condition
    // and its going to sleep, which would lose the wake-up.
    stopping_ = true;
  }
  queued_.notify_all();
  thread_.join();
}

void SessionFileWriter::queue(std::filesystem::path target, std::string text) {
  {
    std::lock_guard lock(mutex_);
    queue_locked(std::move(target), std::move(text));
  }
  queued_.notify_one();
}

Status SessionFileWriter::write(std::filesystem::path target, std::string text) {
  std::unique_lock lock(mutex_);
  // The mutex is held from here until the wait begins, so run() cannot finish this job before it
  // sees the waiter.
  waiting_for_.insert(target);
  queue_locked(target, std::move(text));
  queued_.notify_one();
  return settle_locked(lock, target);
}

void SessionFileWriter::queue_locked(std::filesystem::path target, std::string text) {
  // A job already being written has left jobs_, so a newer text for that file is appended as a new
  // job.
  auto waiting = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.target == target; });
  if (waiting != jobs_.end()) {
    waiting->text = std::move(text);
    return;
  }
  jobs_.push_back({std::move(target), std::move(text)});
}

bool SessionFileWriter::busy_with(const std::filesystem::path& target) const {
  return writing_ == target ||
         std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.target == target; });
}

Status SessionFileWriter::settle(const std::filesystem::path& target) {
  std::unique_lock lock(mutex_);
  waiting_for_.insert(target);
  return settle_locked(lock, target);
}

// Called with `target` already among the waiters.
Status SessionFileWriter::settle_locked(std::unique_lock<std::mutex>& lock, const std::filesystem::path& target) {
  done_.wait(lock, [&] { return !busy_with(target); });
  // Erasing by iterator removes one entry; erasing by key would also drop other callers waiting
  // for the same path.
  waiting_for_.erase(waiting_for_.find(target));
  auto failed = failures_.find(target);
  if (failed == failures_.end()) return {};
  Error error = std::move(failed->second);
  failures_.erase(failed);
  return fail(std::move(error));
}

Status SessionFileWriter::settle_all() {
  std::unique_lock lock(mutex_);
  ++waiting_for_all_;
  done_.wait(lock, [&] { return jobs_.empty() && writing_.empty(); });
  --waiting_for_all_;
  if (failures_.empty()) return {};
  Error error = std::move(failures_.begin()->second);
  failures_.clear();
  return fail(std::move(error));
}

void SessionFileWriter::run() {
  set_current_thread_name("kelvra-archive");
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and everything is written
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Set before the mutex is released, so a settle call still sees the file as busy although its
    // job has left the queue.
    writing_ = job.target;
    lock.unlock();
    std::filesystem::path temporary = job.target;
    temporary += ".tmp";
    Status written = replace_file(job.target, temporary, job.text, TemporaryCreation::Reuse);
    lock.lock();
    if (written) {
      // The file now holds the newer text, so an earlier failure no longer counts.
      failures_.erase(job.target);
    } else {
      // A caller waiting for the file reports the failure itself.
      if (waiting_for_all_ == 0 && !waiting_for_.contains(job.target)) {
        log::failure("KELVRA_ARCHIVE save failed: {}", written.error().user_text);
      }
      failures_.insert_or_assign(job.target, std::move(written.error()));
    }
    writing_.clear();
    done_.notify_all();
  }
}

}  // namespace kelvra::app::history
