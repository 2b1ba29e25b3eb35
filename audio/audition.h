#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "audio/playback_queue.h"
#include "audio/reference_clip.h"
#include "audio/resample_clock.h"

namespace kelvra::audio {

// Plays one reference clip into one queue at the output's rate, 20 ms of the
// clip at a time. Belongs to the one thread that pumps it (the reference
// preview); it writes the queue as a producer.
struct Audition {
  ResampleClock clock;
  std::vector<float> pending;  // produced, not all written to the queue yet
  std::shared_ptr<const ReferenceClip> clip;
  std::uint64_t position = 0;      // bytes of the clip's sample data handed to the clock
  std::uint64_t written = 0;       // samples of `pending` already written
  std::uint64_t total_pushed = 0;  // samples written since the start: the preview's progress
  bool drained = false;            // the clock's tail has been produced
};

enum class AuditionStatus : std::uint8_t { Idle = 0, Progress = 1, Failed = 2 };

struct AuditionStep {
  AuditionStatus status = AuditionStatus::Idle;
  bool finished = false;
};

// Nothing when `output_rate_hz` lies outside 8,000 to 192,000 Hz.
std::optional<Audition> new_audition(std::shared_ptr<const ReferenceClip> clip, std::uint32_t output_rate_hz);

// Does exactly one thing and never waits: writes what is pending, or drains
// the clock once the clip is through, or converts the next 20 ms of the clip.
// It never writes and converts in the same call, so a full (or flushing)
// queue holds the clip where it is and the call reports Idle. Failed, always
// with finished, when the drain fails or a converted sample is not finite;
// an audition is not pumped again after that. Once everything is written,
// every call reports Idle and finished.
AuditionStep pump_audition(Audition& audition, PlaybackQueue& queue);

}  // namespace kelvra::audio
