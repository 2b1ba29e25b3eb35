#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "audio/capture_chunk.h"
#include "base/result.h"

namespace kelvra::audio_host {

// Set (never cleared) when the PCM output cannot go on; the capture loop
// then ends normally.
using SinkStopFlag = std::shared_ptr<std::atomic<bool>>;

// Interleaved float frames to 16-bit little-endian mono: the frame's mean,
// clamped to -1..1, times 32767, truncated; NaN gives 0. Fails with
// "incomplete audio frame" for 0 channels or a partial frame.
Result<std::vector<std::uint8_t>> mix_to_s16le_mono(std::span<const float> samples, std::uint16_t channels);

// Writes every byte to `fd`, continuing partial and interrupted writes.
// Returns the errno of a failed write.
Result<void, int> write_all(int fd, std::span<const std::uint8_t> bytes);

// The capture worker's sink: converts each chunk and writes it to `fd`
// (standard output). It is the only writer of `fd` while the capture runs.
// A conversion or write failure sets `stop` and is not reported otherwise.
audio::CaptureSink make_pcm_sink(int fd, SinkStopFlag stop);

}  // namespace kelvra::audio_host
