#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kelvra::audio_routing {

// How long a follower rests between two passes.
inline constexpr std::chrono::milliseconds follow_interval{750};

// Ends a follower thread's rest early. A wake-up given while the thread is
// busy is kept and ends its next rest at once, so none is lost. Any thread
// may wake; only the follower waits.
class FollowerWake {
 public:
  void wake();
  // Returns once woken or after `timeout`; consumes the wake-up.
  void wait_for(std::chrono::nanoseconds timeout);

 private:
  std::mutex mutex_;
  std::condition_variable woken_changed_;
  bool woken_ = false;
};

}  // namespace kelvra::audio_routing
