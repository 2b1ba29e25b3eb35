#pragma once

#include <cubeb/cubeb.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "audio/capture_chunk.h"
#include "audio/capture_writer.h"
#include "audio/monitor_mixer.h"
#include "audio/playback_queue.h"
#include "audio/stream_status.h"

namespace kelvra::audio {

// The code that runs on the audio library's own threads. Every function here
// only touches atomics, the capture ring's writer half and the playback
// queue's try-locked reader: no allocation, no waiting lock, no log, no call
// into the library, nothing that can throw.

// One input stream's data callback state.
struct CaptureCallbackState {
  std::shared_ptr<StreamStatus> status;
  std::unique_ptr<CaptureWriter> writer;
  std::uint16_t channels = 1;
  bool diagnostics = false;  // measure each call into max_callback_us
};

// One output stream's data callback state.
struct PlaybackCallbackState {
  std::shared_ptr<StreamStatus> status;
  std::shared_ptr<PlaybackQueue> queue;
  std::optional<MonitorMixer> mixer;  // only on an output that plays the speak monitor
  std::uint16_t channels = 1;
  bool diagnostics = false;
  // The latency asked of the library, and how long the stream has played
  // nothing but silence: once that is past twice the latency, all the
  // server holds for it is silence, which the first audio may replace.
  std::uint32_t buffer_frames = 0;
  std::uint64_t silent_run_frames = 0;
};

// The state and device-changed callbacks' state; `capture_running` only for
// input streams.
struct StateCallbackState {
  std::shared_ptr<StreamStatus> status;
  CaptureFlag capture_running;
};

// Hands `frames` frames to the capture writer while the stream is not in a
// final state. Always returns `frames`.
long capture_data_callback(CaptureCallbackState& state, const float* input, long frames);

// Fills `frames` frames from the queue while the stream is not in a final
// state, silence otherwise. Always returns `frames`: a short count would make
// the library drain and stop the stream. The first sound after a silence
// longer than twice the stream's latency is written at the server's read
// position (write_next_block_at_read_index), ahead of the silence queued
// there, instead of behind it.
long playback_data_callback(PlaybackCallbackState& state, float* output, long frames);

// Maps the library's report onto the state while it is Created, Started or
// Paused; a final state is kept, and so is Paused on a stop report (the
// pause's own). Reaching a final state ends an input's capture.
void stream_state_callback(StateCallbackState& state, cubeb_state report);

// The device went away under the stream: DeviceChanged, whatever the state was.
void device_changed_callback(StateCallbackState& state);

}  // namespace kelvra::audio
