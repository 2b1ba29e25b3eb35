#include "audio-routing/capture_delivery_watch.h"

namespace kelvra::audio_routing {

std::uint64_t CaptureDeliveryWatch::frames_of(const audio::StreamHandle& stream) {
  const auto& stats = stream.capture_stats();
  return stats ? stats->accepted_frames.load() + stats->dropped_frames.load() : 0;
}

void CaptureDeliveryWatch::watch(const audio::StreamHandle& stream, Clock::time_point now) {
  frames_ = frames_of(stream);
  account_.paused(now);
}

bool CaptureDeliveryWatch::stalled(const audio::StreamHandle& stream, Clock::time_point now) {
  if (const std::uint64_t frames = frames_of(stream); frames != frames_ || !stream.capture_stats()) {
    frames_ = frames;
    account_.delivered(now);
    return false;
  }
  if (account_.question_due(now)) {
    account_.asked(now);
    const bool answered = audio::check_sound_server(stream.controller()).ok();
    answered ? account_.answered(Clock::now()) : account_.unanswered(Clock::now());
    return false;
  }
  return account_.stalled(now);
}

}  // namespace kelvra::audio_routing
