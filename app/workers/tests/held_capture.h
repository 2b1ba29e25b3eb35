#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "app/workers/source_control.h"

namespace kelvra::app::workers {

// A listen capture whose switches hang until the test releases them; the
// state outlives the control thread that owns the capture.
struct HeldSwitch {
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  bool destroyed = false;

  void release() {
    {
      std::lock_guard lock(mutex);
      released = true;
    }
    changed.notify_all();
  }
  bool capture_destroyed() {
    std::lock_guard lock(mutex);
    return destroyed;
  }
};

class HangingCapture final : public ListenCapture {
 public:
  explicit HangingCapture(std::shared_ptr<HeldSwitch> held) : held_(std::move(held)) {}
  ~HangingCapture() override {
    std::lock_guard lock(held_->mutex);
    held_->destroyed = true;
  }
  Result<bool> switch_to(std::uint64_t, const listen::ListenSource&) override {
    std::unique_lock lock(held_->mutex);
    held_->changed.wait(lock, [&] { return held_->released; });
    return false;
  }
  std::optional<CaptureStatus> status() override { return std::nullopt; }
  bool capture_lost() override { return false; }

 private:
  std::shared_ptr<HeldSwitch> held_;
};

}  // namespace kelvra::app::workers
