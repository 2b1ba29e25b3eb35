#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "base/environment.h"
#include "base/file_descriptor.h"
#include "base/result.h"
#include "platform/instance_request.h"
#include "platform/linux/file_lock.h"

namespace kelvra::platform {

// The one running program of a user: a lock the kernel drops with its
// holder, and beside it the socket a second start asks the holder through,
// both in the user's runtime folder (user_runtime_folder).
class InstanceGuard {
 public:
  ~InstanceGuard();  // stops serving
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  // Starts the thread "kelvra-instance", which answers each request on the
  // socket: a peer that is not this user is dropped unread, a request that
  // does not parse (or is not complete within a second) is dropped with a
  // log line, and a good one calls `on_show` on that thread, then is
  // answered. Requests sent before this call wait in the socket's queue.
  // Once only.
  void serve(std::function<void(ShowRequest)> on_show);
  // Ends the thread; requests are left unanswered from then on. Any thread
  // but that one; also when not serving.
  void stop_serving();

 private:
  friend struct InstanceClaimAccess;
  InstanceGuard(std::unique_ptr<FileLock> lock, FileDescriptor listener);
  void run(const std::function<void(ShowRequest)>& on_show);

  std::unique_ptr<FileLock> lock_;
  FileDescriptor listener_;
  FileDescriptor wake_read_;
  FileDescriptor wake_write_;
  std::mutex mutex_;
  std::thread thread_;
};

struct InstanceClaim {
  enum class Kind {
    First,        // this is the one: `guard` holds the lock
    AnotherRuns,  // the lock is held: hand over (ask_running_instance)
    Unguarded,    // no usable runtime folder or socket: run without a guard
  };
  Kind kind = Kind::Unguarded;
  std::unique_ptr<InstanceGuard> guard;
  std::string reason;  // Unguarded: why, for the log
};

// Tries to become the user's one instance of the program `name`: the lock
// `<runtime>/<name>.lock` and the socket `<runtime>/<name>.socket`, bound
// and listening before this returns, so a second start that finds the lock
// taken finds the socket too. Blocks only for the file system; any thread.
InstanceClaim claim_single_instance(const Environment& environment, std::string_view name);

// Asks the running instance to show its window and waits for its answer,
// at most `wait` in all (a first instance that has just taken the lock gets
// that long to answer). Fails with Timeout when it does not answer, Io when
// the socket cannot be reached.
Status ask_running_instance(const Environment& environment, std::string_view name, const ShowRequest& request,
                            std::chrono::milliseconds wait);

}  // namespace kelvra::platform
