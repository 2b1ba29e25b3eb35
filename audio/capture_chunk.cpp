/*
 * Stamps a chunk with a target and generation, and later judges it current by the stream's flag
 * first, then by comparing the generations.
 */
#include "audio/capture_chunk.h"

namespace kelvra::audio {

CaptureChunk tag_capture_chunk(CaptureChunk chunk, CaptureTarget target, std::uint64_t generation) {
  chunk.target = std::move(target);
  chunk.generation = generation;
  return chunk;
}

bool capture_chunk_is_current(const CaptureChunk& chunk) {
  if (!chunk.stream_alive || !chunk.stream_alive->load()) return false;
  if (!chunk.target) return true;
  return chunk.target->load() == chunk.generation;
}

}  // namespace kelvra::audio
