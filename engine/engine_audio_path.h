#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "api/meeting_direction.h"
#include "audio/capture_chunk.h"
#include "audio/resampler.h"
#include "engine/capture_pace.h"
#include "engine/stale_capture_gate.h"
#include "base/pcm_batcher.h"
#include "base/result.h"
#include "providers/provider_error.h"
#include "providers/provider_kind.h"
#include "providers/translation_provider.h"

namespace kelvra::engine {

// Where a captured block comes from; stamped by its producer.
enum class CaptureSource : std::uint8_t {
  Microphone = 0,   // also the venue's room input
  MeetingBus = 1,
  Application = 2,  // one application, through the capture program
  System = 3,       // the whole system, through the capture program
};

// The capture stream a block came from: its running flag, the routing
// counter it was tagged for (if any) and the value it was tagged with.
struct CaptureOrigin {
  audio::CaptureFlag stream_alive;  // never null
  audio::CaptureTarget target;
  std::uint64_t generation = 0;
};

// Running and, when tagged, still routed to where it was tagged for.
bool capture_is_current(const CaptureOrigin& origin);

// One message of a drive loop's capture channel.
struct CapturedAudio {
  std::vector<float> samples;  // interleaved, nominally -1.0..1.0
  std::uint16_t channels = 1;
  CaptureSource source = CaptureSource::Microphone;
  std::uint32_t sample_rate = 0;
  std::optional<CaptureOrigin> origin;  // none: not tied to a capture stream
  std::optional<CaptureTime> captured_at = std::nullopt;  // of its first sample; none: not checked for staleness
  // False for silence the capture program made itself while its server
  // delivered nothing: it says nothing of whether the server answers.
  bool from_server = true;
};

// A capture chunk as the drive loop takes it; a chunk without a running flag
// carries no origin.
CapturedAudio captured_audio_from_chunk(audio::CaptureChunk chunk, CaptureSource source);

// The engine's audio state of one running direction (a meeting direction or a
// venue output). Owned by that direction's drive loop; never shared.
struct EngineAudioPath {
  EngineAudioPath(api::MeetingDirection direction, providers::ProviderKind provider);

  bool stopping = false;  // while set, pushes and silence fills produce nothing
  bool go_away_pending = false;
  bool reconnected = false;
  providers::ProviderKind provider;
  api::MeetingDirection direction;  // Speak also for every venue output
  std::uint32_t provider_rate;
  std::size_t batch_bytes;  // one tick of 16-bit mono audio at provider_rate
  PcmBatcher batcher;
  std::optional<audio::ResamplerState> resampler;
  std::vector<float> resample_pending;
  std::optional<CaptureOrigin> origin;  // of the last block the path took
  CapturePace pace;                     // of the current capture stream's accepted blocks
  StaleCaptureGate stale_gate;          // of the current capture stream
};

// One tick of the kind's audio: 2,560 bytes for Doubao, 3,200 for Gemini and
// Qwen, 9,600 for OpenAI.
std::size_t provider_batch_bytes(providers::ProviderKind kind);

EngineAudioPath new_engine_audio_path(api::MeetingDirection direction, providers::ProviderKind provider);

// Turns one captured block into the provider batches it completes (possibly
// none): mono, the provider's rate, 16-bit little-endian. Blocks of a stale
// capture, of a source the direction does not take, or pushed while
// stopping give nothing; the first block of another capture stream discards
// what the previous one left half done. A stamped block that the path's
// stale gate drops gives nothing either, and counts as heard (no silence
// is sent in its place). `now` is when the loop took the block.
std::vector<ByteBuffer> push_capture_chunk(EngineAudioPath& path, CapturedAudio block, CaptureTime now);

// The fewest further blocks of `block_frames` frames at `block_rate` after
// which push_capture_chunk may complete a batch, at least 1 and at most
// `limit`: never more than it takes, so a loop that looks at its blocks only
// then sends every batch as soon as it would have. Counted exactly through
// the path's resampler; 1 when the next block starts a new one.
std::size_t capture_blocks_before_batch(const EngineAudioPath& path, std::size_t block_frames,
                                        std::uint32_t block_rate, std::size_t limit);

// For a tick at `now`: one batch of silence when the capture is late by more
// than its own period (and a tick), or has not delivered yet; else nothing.
// A capture that keeps time in bunches of any length up to the age bound
// gets no silence between them.
std::optional<ByteBuffer> take_silence_fill(EngineAudioPath& path, CaptureTime now);

// Ticks up to this time send no silence whatever comes meanwhile (unless
// the capture goes stale): a loop may sleep through them. The far past
// when the next tick may send silence.
CaptureTime quiet_until(const EngineAudioPath& path);

// Hands one batch to `provider` (success without sending when there is
// none); the provider's result unchanged.
Result<void, providers::ProviderError> send_provider_audio(providers::TranslationProvider* provider,
                                                           providers::ProviderKind kind, ByteBuffer batch);

// Forgets the half-converted audio and the pace of the current capture;
// keeps `origin`.
void reset_audio_path(EngineAudioPath& path);

}  // namespace kelvra::engine
