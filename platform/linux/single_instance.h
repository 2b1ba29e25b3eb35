#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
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

  // Answers `on_show` gives on the serving thread: what was done once the
  // window was shown or asked to show, none when it will not be (the
  // program is quitting). It may block until it knows; `serving` is
  // stopped by stop_serving, which the wait must end at.
  using ShowHandler = std::function<std::optional<ShowOutcome>(ShowRequest request, std::stop_token serving)>;

  // Starts the thread "kelvra-instance", which answers each request on the
  // socket: a peer that is not this user is dropped unread, a request that
  // does not parse (or is not complete within a second) is dropped with a
  // log line, and a good one calls `on_show` on that thread and is answered
  // "shown" or "asked" as it returns; when it returns none it is closed unanswered, as
  // at the program's end, so the second start takes the lock once this one
  // has gone. Requests sent before this call wait in the socket's queue.
  // Once only.
  void serve(ShowHandler on_show);
  // Ends the thread and closes the socket: a later start, and one whose
  // request was still queued, is refused, and takes the lock once this
  // program has gone (claim_or_hand_over). Any thread but that one; also
  // when not serving.
  void stop_serving();

 private:
  friend struct InstanceClaimAccess;
  InstanceGuard(std::unique_ptr<FileLock> lock, FileDescriptor listener);
  void run(const ShowHandler& on_show);

  std::unique_ptr<FileLock> lock_;
  FileDescriptor listener_;
  FileDescriptor wake_read_;
  FileDescriptor wake_write_;
  std::stop_source serving_;
  std::mutex mutex_;
  std::thread thread_;
};

struct InstanceClaim {
  enum class Kind {
    First,        // this is the one: `guard` holds the lock
    AnotherRuns,  // the lock is held: hand over (ask_running_instance)
    Unguarded,    // no usable runtime folder or socket: run without a guard
    // What claim_or_hand_over ends with besides First and Unguarded:
    HandedOver,     // the running program showed its window, or asked for it (`outcome`)
    NotHandedOver,  // it did not answer, or could not be asked
    Stopped,        // the stop came first
  };
  Kind kind = Kind::Unguarded;
  std::unique_ptr<InstanceGuard> guard;
  std::string reason;  // Unguarded, NotHandedOver: why, for the log
  ShowOutcome outcome = ShowOutcome::Shown;  // HandedOver: what the running program did
};

// Tries to become the user's one instance of the program `name`: the lock
// `<runtime>/<name>.lock` and the socket `<runtime>/<name>.socket`, bound
// and listening before this returns, so a second start that finds the lock
// taken finds the socket too. Blocks only for the file system; any thread.
InstanceClaim claim_single_instance(const Environment& environment, std::string_view name);

// Asks the running instance to show its window and waits for its answer
// (what it did),
// at most `wait` in all; never blocks past it, also on a program that does
// not accept (stopped, hung). Fails with Timeout when it does not answer,
// Refused when nothing listens on the socket or the request is dropped
// unanswered (the holder of the lock is ending, or has not bound its socket
// yet), Closed once `stop` is requested, Io when the socket cannot be used.
Result<ShowOutcome> ask_running_instance(const Environment& environment, std::string_view name, const ShowRequest& request,
                            std::chrono::milliseconds wait, std::stop_token stop = {});

struct HandOverWaits {
  std::chrono::milliseconds answer;  // for each request to be answered
  std::chrono::milliseconds ending;  // for a program that is ending to let the lock go
};

// Becomes the user's one instance (claim_single_instance), or hands
// `request` over to the one that runs: HandedOver once it answered,
// NotHandedOver when it did not within `waits.answer`. While the lock's
// holder refuses (it is ending) the lock is tried again, up to
// `waits.ending`, so a start made during its shut-down becomes the
// instance. `stop` ends every wait (Stopped). Any thread.
InstanceClaim claim_or_hand_over(const Environment& environment, std::string_view name, const ShowRequest& request,
                                 const HandOverWaits& waits, std::stop_token stop);

}  // namespace kelvra::platform
