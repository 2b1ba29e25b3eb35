#include "audio-routing/capture_delivery_watch.h"

namespace kelvra::audio_routing {

CaptureDeliveryWatch::CaptureDeliveryWatch(const audio::StreamHandle& stream, Clock::time_point now)
    : frames_(frames_of(stream)), moved_at_(now), checked_at_(now) {}

std::uint64_t CaptureDeliveryWatch::frames_of(const audio::StreamHandle& stream) {
  const auto& stats = stream.capture_stats();
  return stats ? stats->accepted_frames.load() + stats->dropped_frames.load() : 0;
}

bool CaptureDeliveryWatch::stalled(const audio::StreamHandle& stream, Clock::time_point now) {
  if (const std::uint64_t frames = frames_of(stream); frames != frames_ || !stream.capture_stats()) {
    frames_ = frames;
    moved_at_ = checked_at_ = now;
    return false;
  }
  if (now - checked_at_ < capture_stall_limit) return false;
  checked_at_ = now;
  return audio::check_sound_server(stream.controller()).ok();
}

std::chrono::milliseconds CaptureDeliveryWatch::silent_for(Clock::time_point now) const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now - moved_at_);
}

}  // namespace kelvra::audio_routing
