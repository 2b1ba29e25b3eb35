/*
 * Turns captured float chunks into 16-bit mono bytes and writes them to a descriptor. The sink
 * converts a chunk, then writes it whole; a failure of either step sets the shared stop flag, and
 * later chunks are dropped unconverted.
 */
#include "audio-host/pcm_sink.h"

#include <unistd.h>

#include <cerrno>

#include "audio/pcm_convert.h"

namespace kelvra::audio_host {

Result<std::vector<std::uint8_t>> mix_to_s16le_mono(std::span<const float> samples, std::uint16_t channels) {
  if (channels == 0 || samples.size() % channels != 0) return fail(ErrorKind::InvalidInput, "incomplete audio frame");
  const auto pcm = audio::pcm16_from_float(audio::mono_from_interleaved(samples, channels));
  std::vector<std::uint8_t> bytes;
  bytes.reserve(pcm.size() * 2);
  for (const std::int16_t sample : pcm) {
    // The unsigned type keeps sign bits out of the shift: -2 becomes 0xFFFE and goes out as FE FF.
    const auto bits = static_cast<std::uint16_t>(sample);
    bytes.push_back(static_cast<std::uint8_t>(bits & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
  }
  return bytes;
}

Result<void, int> write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

audio::CaptureSink make_pcm_sink(int fd, SinkStopFlag stop) {
  return [fd, stop = std::move(stop)](audio::CaptureChunk chunk) {
    // A chunk whose stream is no longer alive is dropped without setting stop, so chunks of other
    // streams still go out.
    if (stop->load() || (chunk.stream_alive && !chunk.stream_alive->load())) return;
    auto pcm = mix_to_s16le_mono(chunk.samples, chunk.channels);
    if (!pcm || !write_all(fd, *pcm)) stop->store(true);
  };
}

}  // namespace kelvra::audio_host
