/*
 * Queues interleaved samples per source and sums the fronts of the queues into one output.
 * Appending adds at the back and trims the front to the capacity; mixing asks how many frames are
 * ready, adds up to that many from each queue and removes them. Where a queue runs short, the
 * output keeps the zeros it was filled with.
 */
#include "audio-host/stream_mixer.h"

#include <algorithm>

namespace kelvra::audio_host {

StreamMixer::StreamMixer(std::uint16_t channels, std::size_t lag_limit_frames, std::size_t capacity_frames)
    : channels_(channels), lag_limit_frames_(lag_limit_frames), capacity_frames_(capacity_frames) {}

void StreamMixer::add_source(std::uint32_t id) {
  auto& source = sources_[id];
  // One frame above the capacity, as an append grows the queue before it trims.
  source.pending.reserve((capacity_frames_ + 1) * channels_);
}

void StreamMixer::remove_source(std::uint32_t id) { sources_.erase(id); }

std::size_t StreamMixer::trim(std::vector<float>& pending) {
  const std::size_t frames = pending.size() / channels_;
  if (frames <= capacity_frames_) return 0;
  const std::size_t excess = frames - capacity_frames_;
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(excess * channels_));
  return excess;
}

std::size_t StreamMixer::append(std::uint32_t id, std::span<const float> samples) {
  auto found = sources_.find(id);
  if (found == sources_.end()) return 0;
  auto& pending = found->second.pending;
  pending.insert(pending.end(), samples.begin(), samples.end());
  // Stays set when the queue runs empty again, so a source that has once delivered holds the
  // others back, up to the lag limit.
  found->second.heard = found->second.heard || !samples.empty();
  return trim(pending);
}

std::size_t StreamMixer::append_silence(std::uint32_t id, std::size_t frames) {
  auto found = sources_.find(id);
  if (found == sources_.end()) return 0;
  auto& pending = found->second.pending;
  pending.resize(pending.size() + frames * channels_, 0.0f);
  found->second.heard = found->second.heard || frames != 0;
  return trim(pending);
}

std::size_t StreamMixer::room(std::uint32_t id) const {
  auto found = sources_.find(id);
  if (found == sources_.end()) return 0;
  return capacity_frames_ - std::min(capacity_frames_, found->second.pending.size() / channels_);
}

std::size_t StreamMixer::ready_frames() const {
  std::size_t fewest = SIZE_MAX, most = 0;
  for (const auto& [id, source] : sources_) {
    if (!source.heard) continue;
    fewest = std::min(fewest, source.pending.size() / channels_);
    most = std::max(most, source.pending.size() / channels_);
  }
  // With no source heard, `fewest` is still SIZE_MAX and must not reach the result.
  if (most == 0) return 0;
  // With a lag limit of 480, queues of 100 and 700 frames give max(100, 220) = 220: the short one
  // is heard for 100 frames and silent for 120.
  return std::max(fewest, most - std::min(most, lag_limit_frames_));
}

void StreamMixer::mix(std::vector<float>& out, std::size_t max_frames) {
  out.clear();
  const std::size_t ready = std::min(ready_frames(), max_frames);
  if (ready == 0) return;
  out.assign(ready * channels_, 0.0f);
  for (auto& [id, source] : sources_) {
    auto& pending = source.pending;
    const std::size_t samples = std::min(pending.size(), ready * channels_);
    std::transform(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(samples), out.begin(),
                   out.begin(), std::plus<float>());
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(samples));
  }
}

}  // namespace kelvra::audio_host
