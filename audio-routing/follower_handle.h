#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

#include "audio-routing/follower_status.h"
#include "audio-routing/follower_wake.h"

namespace kelvra::audio_routing {

// What a follower thread shares with its owner: the status slot, the stop
// flag and the wake-up of its rest.
template <class Status>
struct FollowerShared {
  explicit FollowerShared(Status initial) : status(std::move(initial)) {}

  StatusSlot<Status> status;
  std::atomic<bool> stop{false};
  FollowerWake wake;
};

// Owns a running follower thread. Dropping it (or stop()) sets the stop
// flag, wakes the thread and waits for it to end, so it also waits for an
// open in progress.
template <class Status>
class FollowerHandle {
 public:
  FollowerHandle(std::shared_ptr<FollowerShared<Status>> shared, std::thread thread)
      : shared_(std::move(shared)), thread_(std::move(thread)) {}
  ~FollowerHandle() { stop(); }
  FollowerHandle(const FollowerHandle&) = delete;
  FollowerHandle& operator=(const FollowerHandle&) = delete;

  Status status() const { return shared_->status.snapshot(); }
  FollowerShared<Status>& shared() const { return *shared_; }

  void stop() {
    if (!thread_.joinable()) return;
    shared_->stop.store(true);
    shared_->wake.wake();
    thread_.join();
  }

 private:
  std::shared_ptr<FollowerShared<Status>> shared_;
  std::thread thread_;
};

}  // namespace kelvra::audio_routing
