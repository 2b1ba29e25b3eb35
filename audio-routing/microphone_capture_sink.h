#pragma once

#include <cstdint>

#include "audio/capture_chunk.h"
#include "base/channel.h"

namespace kelvra::audio_routing {

// Feeds microphone chunks into the Speak capture channel. Called with each
// chunk on the input stream's capture thread; never waits: a full channel
// drops the chunk and counts it, writing "KELVRA_MIC
// capture_queue_dropped_chunks=<n>" to standard error only when the count
// reaches a power of two, so a stalled consumer cannot flood the log.
// Stale chunks (stream gone, or the target moved past `generation`) and a
// closed channel drop silently. Releasing the sink releases the sender.
struct MicrophoneCaptureSink {
  Sender<audio::CaptureChunk> sender;
  audio::CaptureTarget target{};  // none: chunks are not tagged
  std::uint64_t generation = 0;
  std::uint64_t dropped = 0;

  void operator()(audio::CaptureChunk chunk);
};

}  // namespace kelvra::audio_routing
