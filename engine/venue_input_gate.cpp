/*
 * Tracks which outputs are open and the instant from which all of them were. Closing one clears
 * that instant, so is_open_at is false until the set is complete again; a mutex guards flags and
 * instant together.
 */
#include "engine/venue_input_gate.h"

#include <algorithm>

#include "base/check.h"

namespace kelvra::engine {

VenueInputGate::VenueInputGate(std::size_t outputs) : flags_(outputs, 0) {
  KELVRA_CHECK(outputs > 0, "venue input gate requires an output");
}

void VenueInputGate::close(std::size_t index) {
  std::lock_guard lock(mutex_);
  flags_.at(index) = 0;
  all_open_at_.reset();
}

std::size_t VenueInputGate::open(std::size_t index, Instant at) {
  std::lock_guard lock(mutex_);
  flags_.at(index) = 1;
  const auto open = static_cast<std::size_t>(std::count(flags_.begin(), flags_.end(), 1));
  // With two outputs opened at 10 and 20, the instant is 20; opening one again at 30 leaves it at
  // 20.
  if (open == flags_.size() && !all_open_at_) all_open_at_ = at;
  return open;
}

bool VenueInputGate::is_open_at(Instant at) const {
  std::lock_guard lock(mutex_);
  return all_open_at_ && at >= *all_open_at_;
}

void CaptureStartMark::set(std::chrono::steady_clock::time_point at) {
  std::lock_guard lock(mutex_);
  at_ = at;
}

std::optional<std::chrono::steady_clock::time_point> CaptureStartMark::get() const {
  std::lock_guard lock(mutex_);
  return at_;
}

}  // namespace kelvra::engine
