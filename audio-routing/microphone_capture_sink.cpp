/*
 * Tags a microphone chunk, discards it when stale and otherwise offers it to the channel without
 * waiting.
 */
#include "audio-routing/microphone_capture_sink.h"

#include <bit>

#include "base/log.h"

namespace kelvra::audio_routing {

void MicrophoneCaptureSink::operator()(audio::CaptureChunk chunk) {
  if (target) chunk = audio::tag_capture_chunk(std::move(chunk), target, generation);
  if (!audio::capture_chunk_is_current(chunk)) return;
  if (sender.try_send(std::move(chunk)).status != SendStatus::Full) return;
  ++dropped;
  // Drops 1, 2, 4 and 8 are logged; 3 and 5 are not.
  if (std::has_single_bit(dropped)) log::failure("KELVRA_MIC capture_queue_dropped_chunks={}", dropped);
}

}  // namespace kelvra::audio_routing
