/*
 * Feeds a clip through a resample clock into a playback queue in small steps, with all progress
 * kept in the Audition. pump_audition first empties `pending`, then converts more of the clip, and
 * once `position` reaches the end drains the clock. The caller repeats the call until a step
 * reports finished.
 */
#include "audio/audition.h"

#include <algorithm>
#include <cmath>

namespace kelvra::audio {
namespace {

constexpr std::uint32_t lowest_output_rate_hz = 8'000;
constexpr std::uint32_t highest_output_rate_hz = 192'000;

// Step 4 of every call that produced output: anything not finite would
// reach the speaker as noise.
AuditionStep after_producing(const Audition& audition) {
  if (!std::all_of(audition.pending.begin(), audition.pending.end(), [](float s) { return std::isfinite(s); })) {
    return {AuditionStatus::Failed, true};
  }
  // A drain that yields no samples finishes here; otherwise write_pending reports the end once the
  // queue has taken the tail.
  return {AuditionStatus::Progress, audition.pending.empty() && audition.drained};
}

AuditionStep write_pending(Audition& audition, PlaybackQueue& queue) {
  const auto rest = std::span<const float>(audition.pending).subspan(audition.written);
  // push_playback returns how many samples it did not take. With 960 offered and 200 left,
  // `written` grows by 760 and the next call resumes there.
  const std::uint64_t left = queue.push_playback(rest);
  const std::uint64_t taken = rest.size() - left;
  audition.written += taken;
  audition.total_pushed += taken;
  if (audition.written == audition.pending.size()) {
    audition.pending.clear();
    audition.written = 0;
  }
  return {taken > 0 ? AuditionStatus::Progress : AuditionStatus::Idle, left == 0 && audition.drained};
}

// The next 20 ms of the clip as 16-bit samples.
std::vector<std::int16_t> next_step(Audition& audition) {
  const ReferenceClip& clip = *audition.clip;
  const std::uint64_t data_bytes = 2 * clip.sample_count;
  // At 22,050 Hz a step is 441 samples, so 882 bytes; the last step takes whatever remains.
  const std::uint64_t step_bytes = 2 * static_cast<std::uint64_t>(clip.sample_rate / 50);
  const std::uint64_t take = std::min(data_bytes - audition.position, step_bytes);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(take / 2));
  const std::uint8_t* from = clip.bytes.data() + clip.data_offset + audition.position;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The low byte comes first. FF FF joins to 65535, which the cast turns into -1.
    samples[i] = static_cast<std::int16_t>(from[2 * i] | from[2 * i + 1] << 8);
  }
  audition.position += take;
  return samples;
}

}  // namespace

std::optional<Audition> new_audition(std::shared_ptr<const ReferenceClip> clip, std::uint32_t output_rate_hz) {
  if (output_rate_hz < lowest_output_rate_hz || output_rate_hz > highest_output_rate_hz) return std::nullopt;
  Audition audition;
  audition.clock = new_resample_clock(output_rate_hz);
  audition.clip = std::move(clip);
  return audition;
}

AuditionStep pump_audition(Audition& audition, PlaybackQueue& queue) {
  if (audition.written < audition.pending.size()) return write_pending(audition, queue);

  if (audition.position >= 2 * audition.clip->sample_count) {
    // Without this flag the clock would be drained again on each later call.
    if (audition.drained) return {AuditionStatus::Idle, true};
    auto tail = resample_clock_drain(audition.clock);
    if (!tail) return {AuditionStatus::Failed, true};
    audition.pending = std::move(tail).value();
    audition.written = 0;
    audition.drained = true;
    return after_producing(audition);
  }

  const std::vector<std::int16_t> samples = next_step(audition);
  audition.pending = resample_clock_feed(audition.clock, samples, audition.clip->sample_rate);
  audition.written = 0;
  return after_producing(audition);
}

}  // namespace kelvra::audio
