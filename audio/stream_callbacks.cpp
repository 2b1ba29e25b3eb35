/*
 * Moves audio between the library's buffers and the capture writer or playback queue, and turns
 * library reports into the stream's shared state. The data callbacks read that state on each call:
 * once it is final, input is discarded and output is filled with zeros, while the frame counters
 * go on. The state callbacks write it and clear an input's running flag when it is final.
 */
#include "audio/stream_callbacks.h"

#include <algorithm>
#include <chrono>

#include "audio/cubeb_api.h"

namespace kelvra::audio {

namespace {

using Clock = std::chrono::steady_clock;

// Starts the clock only with diagnostics on: two clock reads per call are the
// whole cost of the measurement.
class CallbackTimer {
 public:
  explicit CallbackTimer(bool enabled) {
    if (enabled) start_ = Clock::now();
  }
  void record(StreamStatus& status) const {
    // The zero time point marks a timer that was not started.
    if (start_ == Clock::time_point{}) return;
    const auto elapsed = Clock::now() - start_;
    const std::uint64_t us =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
    // Raises the maximum without a lock: a failed exchange reloads `seen`, and the loop ends once
    // the stored value is at least `us`.
    std::uint64_t seen = status.max_callback_us.load();
    while (us > seen && !status.max_callback_us.compare_exchange_weak(seen, us)) {
    }
  }

 private:
  Clock::time_point start_{};
};

StreamState map_report(cubeb_state report) {
  switch (report) {
    case CUBEB_STATE_STARTED: return StreamState::Started;
    case CUBEB_STATE_STOPPED: return StreamState::Stopped;
    case CUBEB_STATE_DRAINED: return StreamState::Drained;
    case CUBEB_STATE_ERROR: return StreamState::Error;
  }
  return StreamState::Error;
}

}  // namespace

long capture_data_callback(CaptureCallbackState& state, const float* input, long frames) {
  const CallbackTimer timer(state.diagnostics);
  StreamStatus& status = *state.status;
  if (!is_final_state(status.state.load()) && input != nullptr && frames > 0) {
    state.writer->write(input, static_cast<std::size_t>(frames) * state.channels);
  }
  status.requested_frames.fetch_add(static_cast<std::uint64_t>(frames));
  status.callback_count.fetch_add(1);
  timer.record(status);
  return frames;
}

long playback_data_callback(PlaybackCallbackState& state, float* output, long frames) {
  const CallbackTimer timer(state.diagnostics);
  StreamStatus& status = *state.status;
  const std::size_t samples = static_cast<std::size_t>(frames) * state.channels;
  std::uint64_t taken = 0;
  if (is_final_state(status.state.load())) {
    std::fill_n(output, samples, 0.0f);
  } else {
    taken = state.queue->read_playback(std::span<float>(output, samples), state.channels);
    if (state.mixer) mix_speak_monitor(*state.mixer, std::span<float>(output, samples));
  }
  // Judged after the mix, so monitor sound over an empty queue also ends the silent run.
  const bool silent = std::all_of(output, output + samples, [](float sample) { return sample == 0.0f; });
  if (silent) {
    state.silent_run_frames += static_cast<std::uint64_t>(frames);
  } else {
    // With buffer_frames 2304 the run must reach 4608 frames; in blocks of 480 that takes ten
    // silent blocks. A buffer_frames of 0 turns this off.
    if (state.buffer_frames != 0 && state.silent_run_frames >= 2 * std::uint64_t{state.buffer_frames}) {
      write_next_block_at_read_index();
    }
    state.silent_run_frames = 0;
  }
  status.requested_frames.fetch_add(static_cast<std::uint64_t>(frames));
  // Counts what the playback queue gave; mixed monitor samples are left out.
  status.played_frames.fetch_add(taken);
  status.callback_count.fetch_add(1);
  timer.record(status);
  return frames;
}

void stream_state_callback(StateCallbackState& state, cubeb_state report) {
  const StreamState mapped = map_report(report);
  StreamState current = state.status->state.load();
  while (!is_final_state(current)) {
    // A pause stops the library stream on purpose; its stop report is expected.
    if (current == StreamState::Paused && mapped == StreamState::Stopped) break;
    // A failed exchange reloads `current`, so a final state stored meanwhile ends the loop and is
    // kept.
    if (state.status->state.compare_exchange_weak(current, mapped)) break;
  }
  if (is_final_state(state.status->state.load()) && state.capture_running) {
    state.capture_running->store(false);
  }
}

void device_changed_callback(StateCallbackState& state) {
  state.status->state.store(StreamState::DeviceChanged);
  if (state.capture_running) state.capture_running->store(false);
}

}  // namespace kelvra::audio
