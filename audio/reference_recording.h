#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "audio/audio_controller.h"
#include "audio/capture_chunk.h"
#include "audio/reference_clip.h"
#include "audio/resample_clock.h"
#include "base/result.h"

namespace kelvra::audio {

// Why a voice-reference recording failed. The numbers share one space with
// the reference clip's own failure kinds, so the voice flow can show either.
enum class RecordingFailure : std::uint8_t {
  // The finished recording refused as a clip (ReferenceClipError's numbers).
  TooLarge = 1,
  InvalidWav = 2,
  UnsupportedFormat = 3,
  NothingRecorded = 4,  // also an all-zero recording, the clip's Silent
  OpenFailed = 8,
  StreamEnded = 9,   // stopped, failed, drained or lost its device
  FramesLost = 10,   // the capture dropped frames or found a gap
  InvalidAudio = 11, // impossible format, a non-finite sample, or a format change
  ConversionFailed = 12,
  None = 13,
};

// The recording rate of every reference clip.
inline constexpr std::uint32_t recording_rate_hz = 24000;
// Longest recording, in seconds of input.
inline constexpr std::uint64_t recording_limit_s = 60;

// A voice-reference recording in progress: the input mixed to mono and
// converted to 16-bit at 24,000 Hz as it arrives.
struct RecordingState {
  ResampleClock clock = new_resample_clock(recording_rate_hz);
  std::vector<std::int16_t> samples;  // mono, 24,000 Hz
  std::uint64_t frames_recorded = 0;  // input frames accepted
  bool format_known = false;          // set by the first accepted chunk
  std::uint16_t channels = 0;
  std::uint32_t rate_hz = 0;
  float level = 0.0f;  // 0 to 1, peak of the last accepted chunk
  RecordingFailure failure = RecordingFailure::None;
};

// The recording state and the lock that guards it, shared by the recording's
// owner (progress, finish) and the input stream's sink (the "kelvra-capture"
// thread).
struct Recording {
  std::mutex mutex;
  RecordingState state;
};

// Adds one chunk of interleaved input to the recording; the caller holds the
// recording's lock. Ignores everything once a failure is recorded or 60 s of
// input were accepted; a chunk crossing the limit is cut at it. Records
// InvalidAudio for 0 or more than 32 channels, a rate outside 8,000 to
// 192,000 Hz, a partial frame, a non-finite sample, or a format other than
// the first accepted chunk's.
void record_captured_chunk(RecordingState& state, std::span<const float> samples, std::uint16_t channels,
                           std::uint32_t rate_hz);

// record_captured_chunk under the recording's lock. Any thread.
void append_recording_chunk(Recording& recording, std::span<const float> samples, std::uint16_t channels,
                            std::uint32_t rate_hz);

// The sink of a recording's input stream: appends each current chunk (see
// capture_chunk_is_current) and drops stale ones.
CaptureSink recording_sink(std::shared_ptr<Recording> recording);

// Opens an input stream on the selected device that feeds `recording`.
// Fails with the texts of open_stream.
Result<StreamHandle> open_recording_capture(const std::shared_ptr<AudioController>& controller,
                                            DeviceSelector selector, std::shared_ptr<Recording> recording);

// A running recording. Dropping it closes the stream and discards the
// recording. Move-only.
struct RecordingHandle {
  StreamHandle stream;
  std::shared_ptr<Recording> recording;
};

// Starts a recording from the selected microphone. Any open failure is
// OpenFailed; its text is not kept.
Result<RecordingHandle, RecordingFailure> open_recording_stream(const std::shared_ptr<AudioController>& controller,
                                                                DeviceSelector selector);

struct RecordingProgress {
  std::uint64_t elapsed_ms = 0;
  float level = 0.0f;
  RecordingFailure failure = RecordingFailure::None;
  bool limit_reached = false;
};

// What the recording reports while it runs; polled from the UI thread. Takes
// the recording's lock briefly; the stream's state and capture counters are
// read without it. A stream that ended reports StreamEnded, lost frames
// report FramesLost (which wins).
RecordingProgress recording_progress(const RecordingHandle& handle);

// Ends the recording: closes the stream (which drops its sink), drains the
// converter and turns exactly the recorded duration at 24,000 Hz into a
// clip. StreamEnded when the stream had ended, or when something else still
// holds the recording; FramesLost when the capture lost audio; the failure
// recorded during capture; NothingRecorded without a single frame;
// ConversionFailed when the drain fails or comes up short; else the clip
// builder's verdict. Blocks on the audio control thread; not on the UI thread.
Result<ReferenceClip, RecordingFailure> finish_recording(RecordingHandle handle);

}  // namespace kelvra::audio
