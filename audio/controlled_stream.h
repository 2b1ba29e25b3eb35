#pragma once

#include <cubeb/cubeb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "audio/audio_device.h"
#include "audio/capture_writer.h"
#include "audio/cubeb_api.h"
#include "audio/playback_queue.h"
#include "audio/speak_monitor.h"
#include "audio/stream_job.h"
#include "audio/stream_status.h"
#include "base/environment.h"
#include "base/result.h"

namespace kelvra::audio {

struct StreamCallbacks;

// A library stream taken from its ControlledStream without calling the
// library, with the state its callbacks use, which must live as long as it.
struct LibraryStream {
  cubeb_stream* stream = nullptr;
  std::unique_ptr<StreamCallbacks> callbacks;

  LibraryStream(cubeb_stream* stream, std::unique_ptr<StreamCallbacks> callbacks);
  LibraryStream(LibraryStream&&) noexcept;
  LibraryStream& operator=(LibraryStream&&) noexcept;
  ~LibraryStream();
};

// The audio control thread's object for one open library stream: owns the
// stream, its callback state and the capture worker, all of which live
// exactly as long as it. Every member runs on the audio control thread.
// Destroying it closes the stream (stop, release, join the capture worker).
class ControlledStream {
 public:
  ControlledStream(CubebApi& api, cubeb_stream* stream, std::unique_ptr<StreamCallbacks> callbacks,
                   AudioDevice device, std::shared_ptr<StreamStatus> status, std::optional<StartedCapture> capture,
                   std::shared_ptr<PlaybackQueue> queue, std::shared_ptr<SpeakMonitor> monitor,
                   std::chrono::microseconds buffer = {});
  ~ControlledStream();
  ControlledStream(const ControlledStream&) = delete;
  ControlledStream& operator=(const ControlledStream&) = delete;

  // "stream closed" without a library stream; "cubeb start: " + error name.
  Status start();
  // Writes the KELVRA_CUBEB line of this stream to standard error.
  void log_state() const;
  // Frames; "stream closed" or "output latency unavailable" (also, without
  // asking the library, once the stream is in a final state).
  Result<std::uint32_t> output_latency();
  // For a library context that is about to go: the stream reports Error
  // (unless already final) and is closed; the object stays until its close
  // job drops it.
  void release_library_stream();
  // The same for a context whose server no longer answers, where a call
  // into the library would block: the library stream is handed back
  // unreleased, with its callback state; an output is corked and flushed at
  // the server without waiting (CubebApi::drop_server_queue).
  std::optional<LibraryStream> abandon_library_stream();

  // Outputs only: true once neither the stream's queue nor the speak
  // monitor's has taken or given audio since a call at least `quiet` plus
  // the stream's own buffer before `now`, both are empty, and the library
  // has called for audio meanwhile. The control thread asks at every pass.
  bool quiet_for(std::chrono::steady_clock::duration quiet, std::chrono::steady_clock::time_point now);
  // A started output stops asking for audio (the library stream is stopped,
  // the state reads Paused) until `wake` runs, on the producing thread, when
  // audio enters either queue; `owner` names the wake in the queues. False,
  // with the stream still running, when audio came meanwhile or the library
  // refused.
  bool pause(std::uint64_t owner, const std::function<void()>& wake);
  // A paused stream asks for audio again; one the library will not start
  // again reports Error, so its owner opens a new one.
  void resume();

  const AudioDevice& device() const { return device_; }
  const std::shared_ptr<StreamStatus>& status() const { return status_; }

 private:
  void close();
  void detach_from_users();
  void stop_capture();
  void cancel_push_wakes();
  std::uint64_t queue_activity() const;

  CubebApi& api_;
  cubeb_stream* stream_;
  std::unique_ptr<StreamCallbacks> callbacks_;
  AudioDevice device_;
  std::shared_ptr<StreamStatus> status_;
  CaptureFlag capture_running_;
  std::shared_ptr<CaptureStats> capture_stats_;
  CaptureWake capture_wake_;
  std::thread capture_worker_;
  std::shared_ptr<PlaybackQueue> queue_;
  std::shared_ptr<SpeakMonitor> monitor_;
  std::chrono::microseconds buffer_;  // the latency asked of the library
  // What quiet_for last saw of the queues, and when it changed.
  std::uint64_t last_activity_ = 0;
  std::uint64_t callbacks_at_activity_ = 0;
  std::chrono::steady_clock::time_point active_at_{};
  std::optional<std::uint64_t> wake_owner_;  // while a pause's wakes are set
};

// What open_layout_stream needs besides the library.
struct LayoutStreamRequest {
  cubeb_devid device_handle = nullptr;
  AudioDevice device;  // with the settled rate
  std::shared_ptr<StreamStatus> status;
  std::optional<StartedCapture> capture;  // input streams
  std::shared_ptr<PlaybackQueue> queue;   // output streams
  std::shared_ptr<SpeakMonitor> monitor;  // outputs that also play the speak monitor
  std::uint32_t least_latency_frames = 0;  // asked for even when the library's minimum is lower
  // What the sound server and its mixer call the stream (media.name). No
  // media.role on purpose: "phone" makes stock configurations cork the
  // user's other audio or put an echo canceller in front of the virtual
  // microphone, and the library offers no way to set one anyway.
  std::string name{stream_name(StreamJob::Unnamed)};
  // The key the server keeps the stream's volume under (stream_restore_key);
  // empty: the program's shared one.
  std::string restore_key;
};

// Builds (but does not start) a stream of exactly the device's channel count
// of 32-bit float at the device's rate. Fails with "output queue missing",
// "capture writer missing" or "cubeb stream <name> at <rate> Hz / <N>
// channels: <error>"; a failed open leaves nothing running (a capture worker
// that came with the request is stopped and joined).
Result<std::unique_ptr<ControlledStream>> open_layout_stream(CubebApi& api, cubeb* context,
                                                             const std::string& backend_id,
                                                             LayoutStreamRequest request,
                                                             const Environment& environment);

// 1 to 16, 24, 32 and 64 channels.
bool is_supported_channel_count(std::uint32_t channels);
// Mono for 1, stereo for 2, undefined for the rest.
cubeb_channel_layout channel_layout_for(std::uint16_t channels);
// The library's minimum (rate / 50 when it has none), at least 10 ms and one
// frame, at most 96000 frames.
std::uint32_t stream_latency_frames(std::uint32_t rate, std::optional<std::uint32_t> minimum);

}  // namespace kelvra::audio
