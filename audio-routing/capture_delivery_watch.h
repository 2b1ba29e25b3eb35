#pragma once

#include <chrono>
#include <cstdint>

#include "audio/audio_controller.h"

namespace kelvra::audio_routing {

// How long an open capture stream may deliver no frame at all while the
// sound server answers before its follower opens it again, as a lost one:
// after some PipeWire freezes a node stops producing for every client. A
// quiet room still delivers frames of silence, so it is left alone.
inline constexpr std::chrono::seconds capture_stall_limit{5};

// Watches one capture stream's frame count from the follower's thread.
class CaptureDeliveryWatch {
 public:
  using Clock = std::chrono::steady_clock;

  CaptureDeliveryWatch(const audio::StreamHandle& stream, Clock::time_point now);

  // True once the count has not moved for capture_stall_limit and the
  // server answers its check (asked only then; a server that does not
  // answer is frozen, not the stream, and is asked again a limit later).
  bool stalled(const audio::StreamHandle& stream, Clock::time_point now);
  // How long the count has stood still.
  std::chrono::milliseconds silent_for(Clock::time_point now) const;

 private:
  static std::uint64_t frames_of(const audio::StreamHandle& stream);

  std::uint64_t frames_ = 0;
  Clock::time_point moved_at_;
  Clock::time_point checked_at_;
};

}  // namespace kelvra::audio_routing
