#include "audio-host/stream_mixer.h"

#include <algorithm>

namespace kelvra::audio_host {

StreamMixer::StreamMixer(std::uint16_t channels, std::size_t lag_limit_frames, std::size_t capacity_frames)
    : channels_(channels), lag_limit_frames_(lag_limit_frames), capacity_frames_(capacity_frames) {}

void StreamMixer::add_source(std::uint32_t id) {
  auto& pending = pending_[id];
  pending.reserve((capacity_frames_ + 1) * channels_);
}

void StreamMixer::remove_source(std::uint32_t id) { pending_.erase(id); }

std::size_t StreamMixer::trim(std::vector<float>& pending) {
  const std::size_t frames = pending.size() / channels_;
  if (frames <= capacity_frames_) return 0;
  const std::size_t excess = frames - capacity_frames_;
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(excess * channels_));
  return excess;
}

std::size_t StreamMixer::append(std::uint32_t id, std::span<const float> samples) {
  auto found = pending_.find(id);
  if (found == pending_.end()) return 0;
  found->second.insert(found->second.end(), samples.begin(), samples.end());
  return trim(found->second);
}

std::size_t StreamMixer::append_silence(std::uint32_t id, std::size_t frames) {
  auto found = pending_.find(id);
  if (found == pending_.end()) return 0;
  found->second.resize(found->second.size() + frames * channels_, 0.0f);
  return trim(found->second);
}

std::size_t StreamMixer::room(std::uint32_t id) const {
  auto found = pending_.find(id);
  if (found == pending_.end()) return 0;
  return capacity_frames_ - std::min(capacity_frames_, found->second.size() / channels_);
}

std::size_t StreamMixer::ready_frames() const {
  if (pending_.empty()) return 0;
  std::size_t fewest = SIZE_MAX, most = 0;
  for (const auto& [id, pending] : pending_) {
    fewest = std::min(fewest, pending.size() / channels_);
    most = std::max(most, pending.size() / channels_);
  }
  return std::max(fewest, most - std::min(most, lag_limit_frames_));
}

void StreamMixer::mix(std::vector<float>& out, std::size_t max_frames) {
  out.clear();
  const std::size_t ready = std::min(ready_frames(), max_frames);
  if (ready == 0) return;
  out.assign(ready * channels_, 0.0f);
  for (auto& [id, pending] : pending_) {
    const std::size_t samples = std::min(pending.size(), ready * channels_);
    std::transform(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(samples), out.begin(),
                   out.begin(), std::plus<float>());
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(samples));
  }
}

}  // namespace kelvra::audio_host
