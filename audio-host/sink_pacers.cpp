/*
 * Keeps one corked monitor stream per sink, in a map from sink to stream id. Following the sinks
 * paces them one by one, which opens only what the map lacks; discarding and forgetting then work
 * on the stream ids it holds.
 */
#include "audio-host/sink_pacers.h"

namespace kelvra::audio_host {

void SinkPacers::follow_sinks(PulseCaptureClient& client) {
  if (client.on_pipewire()) return;
  auto sinks = client.sink_monitors();
  if (!sinks) return;
  for (const SinkMonitor& sink : *sinks) pace(client, sink);
}

void SinkPacers::pace(PulseCaptureClient& client, const SinkMonitor& sink) {
  // A failed open below records nothing, so the next call for that sink tries again.
  if (client.on_pipewire() || readers_.contains(sink.sink)) return;
  if (auto opened = client.open_monitor_stream(sink.monitor_source, std::nullopt, StreamFlow::Corked)) {
    readers_.emplace(sink.sink, *opened);
  }
}

Status SinkPacers::discard(PulseCaptureClient& client, std::size_t max_packets) {
  for (const auto& [sink, id] : readers_) {
    // A corked reader holds nothing: not peeked at every pass.
    if (!client.readable(id)) continue;
    if (auto dropped = client.discard(id, max_packets); !dropped) return dropped;
  }
  return {};
}

bool SinkPacers::forget_ended(PulseCaptureClient& client, std::uint32_t id) {
  for (auto reader = readers_.begin(); reader != readers_.end(); ++reader) {
    if (reader->second != id) continue;
    client.close_stream(id);
    // Erasing invalidates the iterator, so the loop must end here.
    readers_.erase(reader);
    return true;
  }
  return false;
}

}  // namespace kelvra::audio_host
