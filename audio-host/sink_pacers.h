#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "audio-host/pulse_capture_client.h"
#include "base/result.h"

namespace kelvra::audio_host {

// Readers of whole sink monitors, one on every sink. Their ask for short
// fragments makes a sink render in small blocks; a player that moves onto
// a sink without one (a headset plugged in becomes the default) has its
// first seconds there rendered in one late block, which a monitor stream
// opened after the move cannot hear. So every sink a followed stream can
// move to keeps its reader for as long as the system capture runs. The
// readers are corked: the server keeps a corked stream's ask but sends it
// nothing, so they cost neither the server's packets nor the capture's
// wake-ups.
// Only an aid: a reader that cannot be opened is left out. PulseAudio's
// only: PipeWire runs every node at the graph's cycle whatever its readers
// ask, and there the readers' wake-ups held the followed streams' packets
// back at raised cycles, for seconds under load.
//
// Driven from the capture run's thread, with the client that opened the
// readers.
class SinkPacers {
 public:
  // Opens a reader on every sink that has none. A listing that fails leaves
  // the readers as they are.
  void follow_sinks(PulseCaptureClient& client);
  // Opens a reader on `sink` when it has none.
  void pace(PulseCaptureClient& client, const SinkMonitor& sink);
  // Drops what the readers hold, up to `max_packets` each: nothing, unless
  // a server hands on audio to a corked stream.
  Status discard(PulseCaptureClient& client, std::size_t max_packets);
  // True when the ended stream `id` was a reader (its sink left); it is
  // closed and forgotten then.
  bool forget_ended(PulseCaptureClient& client, std::uint32_t id);

 private:
  std::map<std::uint32_t, std::uint32_t> readers_;  // sink -> stream id
};

}  // namespace kelvra::audio_host
