#pragma once

#include <chrono>
#include <cstdint>

#include "audio/audio_controller.h"
#include "audio/capture_stall.h"

namespace kelvra::audio_routing {

// Watches a follower's capture stream's frame count from the follower's
// thread, by the stall rule of audio::CaptureStallAccount: when the count
// has stood still for the account's wait the server is asked
// (check_sound_server); a server slow to answer was frozen, not the
// stream. The account lives across the stream's reopens, so the waits
// back off and a capture that stays silent becomes dead().
class CaptureDeliveryWatch {
 public:
  using Clock = std::chrono::steady_clock;

  explicit CaptureDeliveryWatch(Clock::time_point now) : account_(now) {}

  // A stream was opened (again): its frames are counted from here.
  void watch(const audio::StreamHandle& stream, Clock::time_point now);
  // True once the stream has stalled by the rule; asks the server when it
  // is due (the answer is judged in a later call, once the stream had the
  // time to hand on what the server held).
  bool stalled(const audio::StreamHandle& stream, Clock::time_point now);
  // The stream is opened again as stalled.
  void reopened(Clock::time_point now) { account_.reopened(now); }
  // Its reopens have not helped.
  bool dead() const { return account_.dead(); }
  // How long the count has stood still.
  std::chrono::milliseconds silent_for(Clock::time_point now) const { return account_.silent_for(now); }

 private:
  static std::uint64_t frames_of(const audio::StreamHandle& stream);

  std::uint64_t frames_ = 0;
  audio::CaptureStallAccount account_;
};

}  // namespace kelvra::audio_routing
