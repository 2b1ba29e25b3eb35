#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace kelvra {

// Where the time comes from, so tests can set it. Timers that wait still use
// the runtime's steady timers; shorten waits through Timings instead.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::steady_clock::time_point steady_now() const = 0;
  virtual std::chrono::system_clock::time_point system_now() const = 0;

  std::uint64_t unix_ms() const;

  static const Clock& system();
};

// A clock that moves only when told to. Safe to read from any thread.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::chrono::system_clock::time_point start =
                           std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)));

  std::chrono::steady_clock::time_point steady_now() const override;
  std::chrono::system_clock::time_point system_now() const override;
  void advance(std::chrono::nanoseconds by) { offset_ns_ += by.count(); }

 private:
  std::chrono::system_clock::time_point start_;
  std::atomic<std::int64_t> offset_ns_{0};
};

std::uint64_t unix_ms(std::chrono::system_clock::time_point time);

}  // namespace kelvra
