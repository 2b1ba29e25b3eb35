#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kelvra::audio {

// True while the input stream delivers audio; cleared (never set again) when
// the stream is closed or reaches a final state.
using CaptureFlag = std::shared_ptr<std::atomic<bool>>;
// A routing generation owned by whoever forwards captured audio; a chunk
// tagged with an older value is stale.
using CaptureTarget = std::shared_ptr<const std::atomic<std::uint64_t>>;

// Exactly 20 ms of captured audio: channels x max(rate / 50, 1) interleaved
// samples, never spanning a gap in the capture.
struct CaptureChunk {
  std::vector<float> samples;
  std::chrono::steady_clock::time_point captured_at;  // of the block's first sample
  CaptureFlag stream_alive;
  CaptureTarget target;  // none until a forwarder tags the chunk
  std::uint64_t generation = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
};

// Receives an input stream's chunks in capture order, one at a time, on that
// stream's "kelvra-capture" thread; it is dropped on that thread when the
// stream ends. A slow sink makes the capture drop audio, never the audio
// thread wait.
using CaptureSink = std::function<void(CaptureChunk)>;

CaptureChunk tag_capture_chunk(CaptureChunk chunk, CaptureTarget target, std::uint64_t generation);

// False once the stream is gone; for a tagged chunk also once its target
// has moved past the chunk's generation.
bool capture_chunk_is_current(const CaptureChunk& chunk);

}  // namespace kelvra::audio
