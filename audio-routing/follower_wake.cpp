/*
 * Lets other threads cut a follower's rest short through a flag kept under a mutex.
 */
#include "audio-routing/follower_wake.h"

namespace kelvra::audio_routing {

void FollowerWake::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  woken_changed_.notify_all();
}

void FollowerWake::wait_for(std::chrono::nanoseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate ignores spurious wake-ups and notices a flag set before the wait began.
  woken_changed_.wait_for(lock, timeout, [this] { return woken_; });
  woken_ = false;
}

}  // namespace kelvra::audio_routing
