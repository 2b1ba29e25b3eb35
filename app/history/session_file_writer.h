#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "base/result.h"

namespace kelvra::app::history {

// Writes session files on a thread of its own ("kelvra-archive"), so that a
// caller on the session thread never waits for the disk's flushes. Writes
// reach the disk in the order they were queued; a write queued while an
// older one of the same file still waits replaces that one's text in its
// place (the newer text holds everything the older did). Each file is
// replaced atomically (<file>.tmp, flushed, renamed, folder flushed), so a
// process killed at any moment leaves each file whole, old or new. The
// destructor writes everything still queued before it returns. All members
// may be called from any thread.
class SessionFileWriter {
 public:
  SessionFileWriter();
  ~SessionFileWriter();
  SessionFileWriter(const SessionFileWriter&) = delete;
  SessionFileWriter& operator=(const SessionFileWriter&) = delete;

  // Queues `text` as the new content of `target`; never blocks on the disk.
  // A failed write is kept for the next settle of that file, and logged
  // ("KELVRA_ARCHIVE save failed: ...") unless a settle already waits for it.
  void queue(std::filesystem::path target, std::string text);

  // Queues `text` for `target` and waits for it as settle does. The wait is
  // known before the write can start, so its failure is returned, never
  // also logged.
  Status write(std::filesystem::path target, std::string text);

  // Blocks until no write of `target` is queued or under way; the error of
  // the last failed write of it since the previous settle, if any.
  Status settle(const std::filesystem::path& target);

  // Blocks until every queued write is done; the first error since the
  // previous settle_all, if any.
  Status settle_all();

 private:
  struct Job {
    std::filesystem::path target;
    std::string text;
  };

  void run();
  void queue_locked(std::filesystem::path target, std::string text);
  Status settle_locked(std::unique_lock<std::mutex>& lock, const std::filesystem::path& target);
  bool busy_with(const std::filesystem::path& target) const;

  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable done_;
  std::deque<Job> jobs_;
  std::filesystem::path writing_;  // empty while idle
  std::map<std::filesystem::path, Error> failures_;
  std::multiset<std::filesystem::path> waiting_for_;  // of the settle calls waiting
  int waiting_for_all_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kelvra::app::history
