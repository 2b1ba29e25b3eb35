#pragma once

#include <chrono>
#include <memory>

#include "base/file_descriptor.h"
#include "base/result.h"

namespace kelvra {

// Wakes one waiting thread from any thread, an audio callback included:
// notify() never blocks or allocates, and a notify that comes before the
// wait is kept, so no wake is lost between a waiter's last look and its
// wait. Several notifies before one wait count as one.
class WakeEvent {
 public:
  static Result<WakeEvent> create();
  WakeEvent(WakeEvent&&) noexcept = default;
  WakeEvent& operator=(WakeEvent&&) noexcept = default;

  void notify() const;
  // True when notified (the notification is consumed), false on timeout.
  bool wait_for(std::chrono::milliseconds timeout) const;

 private:
  explicit WakeEvent(int fd);
  std::unique_ptr<FileDescriptor> fd_;
};

}  // namespace kelvra
