/*
 * Converts captured audio into fixed-size 16-bit mono batches at the provider's rate, and supplies
 * silence when the capture runs late. A block passes the staleness and source checks, then goes
 * through mono conversion, the resampler and the batcher, which keeps a remainder for the next
 * block. Pushes and silence fills work on the same path state, so blocks must be pushed in capture
 * order. Both test the origin again, since its flag and counter can change between calls.
 */
#include "engine/engine_audio_path.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "audio/pcm_convert.h"

namespace kelvra::engine {
namespace {

using providers::ProviderKind;

bool accepts_source(api::MeetingDirection direction, CaptureSource source) {
  if (direction == api::MeetingDirection::Speak) return source == CaptureSource::Microphone;
  return source != CaptureSource::Microphone;
}

// The sample -2 is 0xFFFE and leaves as FE FF on either branch.
ByteBuffer little_endian_bytes(const std::vector<std::int16_t>& samples) {
  ByteBuffer bytes(samples.size() * 2);
  if constexpr (std::endian::native == std::endian::little) {
    // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
    if (!samples.empty()) std::memcpy(bytes.data(), samples.data(), bytes.size());
  } else {
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const auto value = static_cast<std::uint16_t>(samples[i]);
      bytes[2 * i] = static_cast<std::uint8_t>(value & 0xff);
      bytes[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
    }
  }
  return bytes;
}

bool origin_is_stale(const EngineAudioPath& path) { return path.origin && !capture_is_current(*path.origin); }

// Zero channels or a zero rate count as 1, so neither division can fail. 960 samples in 2 channels
// at 48,000 Hz are 480 frames, or 10 ms.
std::chrono::steady_clock::duration block_length(const CapturedAudio& block) {
  const std::size_t channels = std::max<std::size_t>(block.channels, 1);
  const std::uint64_t frames = block.samples.size() / channels;
  const std::uint64_t rate = std::max<std::uint32_t>(block.sample_rate, 1);
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::nanoseconds(frames * 1'000'000'000 / rate));
}

}  // namespace

// A missing flag counts as not running. A block tagged 4 goes stale once its target counter reads
// 5; without a target the flag alone decides.
bool capture_is_current(const CaptureOrigin& origin) {
  if (!origin.stream_alive || !origin.stream_alive->load()) return false;
  return !origin.target || origin.target->load() == origin.generation;
}

CapturedAudio captured_audio_from_chunk(audio::CaptureChunk chunk, CaptureSource source) {
  CapturedAudio block{std::move(chunk.samples), chunk.channels, source, chunk.sample_rate, std::nullopt,
                      chunk.captured_at};
  if (chunk.stream_alive) block.origin = CaptureOrigin{std::move(chunk.stream_alive), std::move(chunk.target), chunk.generation};
  return block;
}

std::size_t provider_batch_bytes(ProviderKind kind) {
  const auto tick_ms = static_cast<std::size_t>(providers::audio_tick(kind).count());
  return tick_ms * providers::input_sample_rate(kind) / 1000 * 2;
}

// The batcher reads the member batch_bytes, so batch_bytes must stay declared before it in the
// class.
EngineAudioPath::EngineAudioPath(api::MeetingDirection direction, ProviderKind provider)
    : provider(provider),
      direction(direction),
      provider_rate(providers::input_sample_rate(provider)),
      batch_bytes(provider_batch_bytes(provider)),
      batcher(batch_bytes) {}

EngineAudioPath new_engine_audio_path(api::MeetingDirection direction, ProviderKind provider) {
  return EngineAudioPath(direction, provider);
}

void reset_audio_path(EngineAudioPath& path) {
  path.resampler.reset();
  path.resample_pending.clear();
  path.batcher = PcmBatcher(path.batch_bytes);
  path.pace = CapturePace{};
}

std::vector<ByteBuffer> push_capture_chunk(EngineAudioPath& path, CapturedAudio block, CaptureTime now) {
  if (block.origin && !capture_is_current(*block.origin)) return {};
  if (block.origin) {
    // Compares which flag the blocks hold, not its value: a new generation on the same stream
    // keeps the half-converted audio.
    const bool same_stream = path.origin && path.origin->stream_alive == block.origin->stream_alive;
    if (!same_stream) {
      reset_audio_path(path);
      // A new stream's pace is its own; what the old one dropped is still told.
      path.stale_gate = StaleCaptureGate{.dropped = path.stale_gate.dropped};
    }
  }
  path.origin = std::move(block.origin);

  std::vector<ByteBuffer> batches;
  if (!path.stopping && accepts_source(path.direction, block.source)) {
    const auto length = block_length(block);
    const bool admitted = !block.captured_at || admit_captured_block(path.stale_gate, *block.captured_at, length, now);
    // A dropped block is noted with zero length, so the pace still learns that the capture
    // delivered.
    note_capture_arrival(path.pace, admitted ? length : std::chrono::steady_clock::duration::zero(), now);
    if (!admitted) return {};
    const std::vector<float> mono = audio::mono_from_interleaved(block.samples, block.channels);
    const std::vector<float> resampled = audio::resample_interleaved(path.resampler, path.resample_pending, mono,
                                                                     block.sample_rate, path.provider_rate);
    std::vector<std::int16_t> pcm(resampled.size());
    audio::pcm16_from_float_into(resampled, pcm);
    batches = append_pcm_batch(path.batcher, little_endian_bytes(pcm));
  }

  // The capture may have ended or been rerouted during the conversion; its finished batches are
  // then discarded too.
  if (origin_is_stale(path)) {
    reset_audio_path(path);
    return {};
  }
  return batches;
}

std::size_t capture_blocks_before_batch(const EngineAudioPath& path, std::size_t block_frames,
                                        std::uint32_t block_rate, std::size_t limit) {
  limit = std::max<std::size_t>(limit, 1);
  block_frames = std::max<std::size_t>(block_frames, 1);
  block_rate = std::max<std::uint32_t>(block_rate, 1);
  // Missing samples, rounded up; the min keeps the unsigned subtraction from wrapping. With
  // 3,200-byte batches and 1,000 bytes pending, 1,100 samples are missing, which takes 3 blocks of
  // 480 at the provider's rate.
  const std::size_t missing = (path.batch_bytes - std::min(path.batch_bytes, path.batcher.pending_bytes()) + 1) / 2;
  if (block_rate == path.provider_rate) return std::clamp<std::size_t>((missing + block_frames - 1) / block_frames, 1, limit);
  const auto& resampler = path.resampler;
  if (!resampler || resampler->input_rate != block_rate || resampler->output_rate != path.provider_rate) return 1;
  // The resampler consumes whole chunks only, so frames left pending count towards the next step
  // and a partial chunk yields nothing yet.
  for (std::size_t blocks = 1; blocks < limit; ++blocks) {
    const std::size_t steps = (path.resample_pending.size() + blocks * block_frames) / resampler->chunk_frames;
    if (resampler->converter.frames_in_next_steps(steps) >= missing) return blocks;
  }
  return limit;
}

std::optional<ByteBuffer> take_silence_fill(EngineAudioPath& path, CaptureTime now) {
  if (origin_is_stale(path)) {
    reset_audio_path(path);
    // Cleared so that later ticks don't reset the path again for the same dead capture.
    path.origin.reset();
  }
  if (path.stopping || path.batch_bytes == 0) return std::nullopt;
  if (now <= quiet_until(path)) return std::nullopt;
  return alloc_pcm_batch(path.batcher);
}

CaptureTime quiet_until(const EngineAudioPath& path) {
  // Without a deadline the far past is returned, which lets the very next tick send silence.
  return capture_overdue_at(path.pace, providers::audio_tick(path.provider)).value_or(CaptureTime::min());
}

Result<void, providers::ProviderError> send_provider_audio(providers::TranslationProvider* provider,
                                                           ProviderKind kind, ByteBuffer batch) {
  if (provider == nullptr) return {};
  return provider->send_audio(providers::make_audio_frame(std::move(batch), providers::input_sample_rate(kind)));
}

}  // namespace kelvra::engine
