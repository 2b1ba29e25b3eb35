/*
 * Supplies time through the Clock interface, from the process's clocks or from a manual offset.
 * ManualClock derives both of its readings from one atomic offset, so advance() moves steady and
 * system time together.
 */
#include "base/clock.h"

namespace kelvra {
namespace {

class SystemClock final : public Clock {
 public:
  std::chrono::steady_clock::time_point steady_now() const override {
    return std::chrono::steady_clock::now();
  }
  std::chrono::system_clock::time_point system_now() const override {
    return std::chrono::system_clock::now();
  }
};

}  // namespace

std::uint64_t Clock::unix_ms() const { return kelvra::unix_ms(system_now()); }

const Clock& Clock::system() {
  static const SystemClock clock;
  return clock;
}

ManualClock::ManualClock(std::chrono::system_clock::time_point start) : start_(start) {}

std::chrono::steady_clock::time_point ManualClock::steady_now() const {
  // Counts from the steady clock's zero, not from start_; only differences between steady readings
  // carry meaning.
  return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(offset_ns_.load()));
}

std::chrono::system_clock::time_point ManualClock::system_now() const {
  return start_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                      std::chrono::nanoseconds(offset_ns_.load()));
}

std::uint64_t unix_ms(std::chrono::system_clock::time_point time) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  // A time before 1970 becomes 0 instead of wrapping to a huge unsigned number.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace kelvra
