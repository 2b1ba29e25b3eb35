/*
 * Records live input into a mono 16-bit reference clip. The stream's sink and the returned handle
 * share one Recording, whose lock covers both the appending of chunks and the polling of progress.
 * Each current chunk is validated, mixed down, run through the resample clock and appended, until
 * a failure or the time limit stops the intake. Finishing has to close the stream first so that
 * the sink lets go; only then is the state moved out, the clock drained and the result trimmed to
 * the recorded duration.
 */
#include "audio/reference_recording.h"

#include <algorithm>
#include <cmath>

#include "audio/pcm_convert.h"

namespace kelvra::audio {

namespace {

constexpr std::uint16_t max_recording_channels = 32;
constexpr std::uint32_t min_recording_rate_hz = 8000;
constexpr std::uint32_t max_recording_rate_hz = 192000;

// Before the first chunk fixes the input rate, limits and elapsed time are
// counted at the recording rate.
std::uint32_t limit_rate_hz(const RecordingState& state) {
  return state.format_known ? state.rate_hz : recording_rate_hz;
}

// Counted in input frames: 2,880,000 at 48,000 Hz, or 1,440,000 at the fallback rate while no
// format is known. The 64-bit recording_limit_s makes the product 64-bit.
std::uint64_t limit_frames(const RecordingState& state) { return limit_rate_hz(state) * recording_limit_s; }

bool is_valid_chunk(const RecordingState& state, std::span<const float> samples, std::uint16_t channels,
                    std::uint32_t rate_hz) {
  // Zero channels must be refused before the modulo below divides by the count.
  if (channels < 1 || channels > max_recording_channels) return false;
  if (rate_hz < min_recording_rate_hz || rate_hz > max_recording_rate_hz) return false;
  if (samples.size() % channels != 0) return false;
  if (!std::all_of(samples.begin(), samples.end(), [](float sample) { return std::isfinite(sample); })) return false;
  return !state.format_known || (state.channels == channels && state.rate_hz == rate_hz);
}

// The cast keeps the number, so Silent comes out as NothingRecorded; the assertions stop the build
// if one of these pairs drifts apart.
RecordingFailure failure_of_clip(ReferenceClipError error) {
  static_assert(static_cast<int>(RecordingFailure::TooLarge) == static_cast<int>(ReferenceClipError::TooLarge));
  static_assert(static_cast<int>(RecordingFailure::InvalidWav) == static_cast<int>(ReferenceClipError::InvalidWav));
  static_assert(static_cast<int>(RecordingFailure::UnsupportedFormat) ==
                static_cast<int>(ReferenceClipError::UnsupportedFormat));
  static_assert(static_cast<int>(RecordingFailure::NothingRecorded) == static_cast<int>(ReferenceClipError::Silent));
  return static_cast<RecordingFailure>(error);
}

bool capture_lost_frames(const std::shared_ptr<CaptureStats>& stats) {
  return stats && (stats->dropped_frames.load() != 0 || stats->discontinuities.load() != 0);
}

}  // namespace

void record_captured_chunk(RecordingState& state, std::span<const float> samples, std::uint16_t channels,
                           std::uint32_t rate_hz) {
  if (state.failure != RecordingFailure::None) return;
  // Tested ahead of validation, so a malformed chunk arriving after the limit cannot spoil a full
  // recording.
  if (state.frames_recorded >= limit_frames(state)) return;
  if (!is_valid_chunk(state, samples, channels, rate_hz)) {
    state.failure = RecordingFailure::InvalidAudio;
    return;
  }
  // An empty chunk must still pass validation, but it neither fixes the format nor changes the
  // level.
  if (samples.empty()) return;
  // The format is stored before the remaining allowance is computed, because limit_frames depends
  // on it: a first chunk at 48,000 Hz would otherwise be measured against 1,440,000 frames.
  state.format_known = true;
  state.channels = channels;
  state.rate_hz = rate_hz;

  const std::uint64_t frames_left = limit_frames(state) - state.frames_recorded;
  // Converts frames to samples: stereo with 100 frames left takes at most 200 samples. Both
  // operands are multiples of the channel count, so the cut falls on a frame boundary.
  const std::size_t taken = static_cast<std::size_t>(std::min<std::uint64_t>(samples.size(), frames_left * channels));
  const std::vector<float> mono = mono_from_interleaved(samples.first(taken), channels);
  state.frames_recorded += mono.size();

  float peak = 0.0f;
  for (float sample : mono) peak = std::max(peak, std::abs(sample));
  state.level = std::min(peak, 1.0f);

  const std::vector<float> converted = resample_clock_feed(state.clock, pcm16_from_float(mono), rate_hz);
  const std::vector<std::int16_t> output = pcm16_from_float(converted);
  state.samples.insert(state.samples.end(), output.begin(), output.end());
}

void append_recording_chunk(Recording& recording, std::span<const float> samples, std::uint16_t channels,
                            std::uint32_t rate_hz) {
  std::lock_guard lock(recording.mutex);
  record_captured_chunk(recording.state, samples, channels, rate_hz);
}

// The lambda's share keeps the recording alive as long as the sink exists; finish_recording
// expects that share to be gone once the stream is closed.
CaptureSink recording_sink(std::shared_ptr<Recording> recording) {
  return [recording = std::move(recording)](CaptureChunk chunk) {
    if (!capture_chunk_is_current(chunk)) return;
    append_recording_chunk(*recording, chunk.samples, chunk.channels, chunk.sample_rate);
  };
}

Result<StreamHandle> open_recording_capture(const std::shared_ptr<AudioController>& controller,
                                            DeviceSelector selector, std::shared_ptr<Recording> recording) {
  return open_stream(controller, std::move(selector), StreamDirection::Input, recording_sink(std::move(recording)),
                     nullptr, nullptr, StreamJob::Recording);
}

Result<RecordingHandle, RecordingFailure> open_recording_stream(const std::shared_ptr<AudioController>& controller,
                                                                DeviceSelector selector) {
  auto recording = std::make_shared<Recording>();
  auto stream = open_recording_capture(controller, std::move(selector), recording);
  if (!stream) return fail(RecordingFailure::OpenFailed);
  return RecordingHandle{std::move(stream).value(), std::move(recording)};
}

RecordingProgress recording_progress(const RecordingHandle& handle) {
  RecordingProgress progress;
  {
    std::lock_guard lock(handle.recording->mutex);
    const RecordingState& state = handle.recording->state;
    // 72,000 frames at 48,000 Hz give 1,500 ms. The divisor cannot be 0, as the recording rate
    // stands in until a chunk is accepted.
    progress.elapsed_ms = state.frames_recorded * 1000 / limit_rate_hz(state);
    progress.level = state.level;
    progress.failure = state.failure;
    progress.limit_reached = state.frames_recorded >= limit_frames(state);
  }
  if (stream_has_stopped(handle.stream)) progress.failure = RecordingFailure::StreamEnded;
  if (capture_lost_frames(handle.stream.capture_stats())) progress.failure = RecordingFailure::FramesLost;
  return progress;
}

Result<ReferenceClip, RecordingFailure> finish_recording(RecordingHandle handle) {
  const std::shared_ptr<StreamStatus> status = handle.stream.status();
  const std::shared_ptr<CaptureStats> stats = handle.stream.capture_stats();
  // Sampled before the close below, so that only an end that came earlier counts here.
  const bool ended_while_recording = stream_has_stopped(handle.stream);
  {
    // Returns once the stream and its capture worker are gone, and the
    // recording's sink with them.
    const StreamHandle closing = std::move(handle.stream);
  }
  if (ended_while_recording || status->state.load() == StreamState::Drained) {
    return fail(RecordingFailure::StreamEnded);
  }
  if (capture_lost_frames(stats)) return fail(RecordingFailure::FramesLost);

  const std::shared_ptr<Recording> recording = std::move(handle.recording);
  // Another remaining owner could still append after the state is taken, so the handle's share
  // must be the last.
  if (recording.use_count() != 1) return fail(RecordingFailure::StreamEnded);
  RecordingState state;
  {
    std::lock_guard lock(recording->mutex);
    state = std::move(recording->state);
  }
  if (state.failure != RecordingFailure::None) return fail(state.failure);
  if (state.frames_recorded == 0) return fail(RecordingFailure::NothingRecorded);

  auto tail = resample_clock_drain(state.clock);
  if (!tail) return fail(RecordingFailure::ConversionFailed);
  const std::vector<std::int16_t> tail_samples = pcm16_from_float(*tail);
  state.samples.insert(state.samples.end(), tail_samples.begin(), tail_samples.end());

  // Rounds down: 44,101 frames at 44,100 Hz give 24,000 samples, the same formula the clock's
  // drain uses.
  const std::uint64_t expected = state.frames_recorded * recording_rate_hz / limit_rate_hz(state);
  if (state.samples.size() < expected) return fail(RecordingFailure::ConversionFailed);
  // The feeds can run ahead of the rounded duration, and the drain takes nothing back, so any
  // surplus is cut here.
  state.samples.resize(static_cast<std::size_t>(expected));

  auto clip = clip_from_recording(recording_rate_hz, state.samples);
  if (!clip) return fail(failure_of_clip(clip.error()));
  return std::move(clip).value();
}

}  // namespace kelvra::audio
