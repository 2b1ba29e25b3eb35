#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace kelvra::engine {

// Which outputs of a venue run can translate, and since when all of them
// can: room audio captured before that instant is translated by none, so
// every output starts from the same point of the speech. Thread-safe.
class VenueInputGate {
 public:
  using Instant = std::chrono::steady_clock::time_point;

  // A run always has an output; none is a broken invariant.
  explicit VenueInputGate(std::size_t outputs);

  std::size_t output_count() const { return flags_.size(); }

  // The output (re)connects: nothing is translated until it is open again.
  void close(std::size_t index);
  // The output is ready at `at`; returns how many outputs are open. The
  // instant all are open is kept from the open that completed the set.
  std::size_t open(std::size_t index, Instant at);
  // Whether every output was open at `at` (from the instant it last became so).
  bool is_open_at(Instant at) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::uint8_t> flags_;
  std::optional<Instant> all_open_at_;
};

// The instant a venue run's capture started; none until then. Thread-safe.
class CaptureStartMark {
 public:
  void set(std::chrono::steady_clock::time_point at);
  std::optional<std::chrono::steady_clock::time_point> get() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::chrono::steady_clock::time_point> at_;
};

}  // namespace kelvra::engine
