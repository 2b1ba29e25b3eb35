#include "audio/controlled_stream.h"

#include <algorithm>
#include <array>
#include <utility>

#include "audio/audio_failure_texts.h"
#include "audio/library_context.h"
#include "audio/stream_callbacks.h"
#include "base/log.h"

namespace kelvra::audio {

// Everything the library's callbacks reach, behind the one user pointer the
// library hands back. Owned by the ControlledStream; outlives the library
// stream.
struct StreamCallbacks {
  std::optional<CaptureCallbackState> capture;
  std::optional<PlaybackCallbackState> playback;
  StateCallbackState state;
};

namespace {

constexpr std::uint32_t max_latency_frames = 96000;

long data_trampoline(cubeb_stream*, void* user, const void* input, void* output, long frames) {
  auto& callbacks = *static_cast<StreamCallbacks*>(user);
  if (callbacks.playback) {
    return playback_data_callback(*callbacks.playback, static_cast<float*>(output), frames);
  }
  return capture_data_callback(*callbacks.capture, static_cast<const float*>(input), frames);
}

void state_trampoline(cubeb_stream*, void* user, cubeb_state report) {
  stream_state_callback(static_cast<StreamCallbacks*>(user)->state, report);
}

void device_changed_trampoline(void* user) {
  device_changed_callback(static_cast<StreamCallbacks*>(user)->state);
}

}  // namespace

bool is_supported_channel_count(std::uint32_t channels) {
  return (channels >= 1 && channels <= 16) || channels == 24 || channels == 32 || channels == 64;
}

cubeb_channel_layout channel_layout_for(std::uint16_t channels) {
  if (channels == 1) return CUBEB_LAYOUT_MONO;
  if (channels == 2) return CUBEB_LAYOUT_STEREO;
  return CUBEB_LAYOUT_UNDEFINED;
}

std::uint32_t stream_latency_frames(std::uint32_t rate, std::optional<std::uint32_t> minimum) {
  std::uint32_t frames = minimum.value_or(rate / 50);
  frames = std::max({frames, rate / 100, std::uint32_t{1}});
  return std::min(frames, max_latency_frames);
}

Result<std::unique_ptr<ControlledStream>> open_layout_stream(CubebApi& api, cubeb* context,
                                                             const std::string& backend_id,
                                                             LayoutStreamRequest request,
                                                             const Environment& environment) {
  const AudioDevice& device = request.device;
  const std::uint16_t channels = device.channels;
  const bool is_output = device.direction == StreamDirection::Output;
  // Whatever fails below, a capture worker that came along must not outlive
  // the open.
  auto refuse = [&](std::string text) {
    if (request.capture) request.capture->stop();
    return fail(ErrorKind::Refused, std::move(text));
  };
  if (is_output && !request.queue) return refuse("output queue missing");
  if (!is_output && !(request.capture && request.capture->writer)) return refuse("capture writer missing");

  cubeb_stream_params params{};
  params.format = CUBEB_SAMPLE_FLOAT32LE;
  params.rate = device.rate;
  params.channels = channels;
  params.layout = channel_layout_for(channels);
  params.prefs = CUBEB_STREAM_PREF_DISABLE_DEVICE_SWITCHING;

  std::uint32_t minimum = 0;
  std::optional<std::uint32_t> reported;
  if (api.get_min_latency(context, &params, &minimum) == CUBEB_OK) reported = minimum;
  const std::uint32_t latency =
      std::max(stream_latency_frames(device.rate, reported), std::min(request.least_latency_frames, max_latency_frames));
  const bool diagnostics = environment.contains("KELVRA_AUDIO_DIAGNOSTICS");

  auto callbacks = std::make_unique<StreamCallbacks>();
  callbacks->state.status = request.status;
  if (is_output) {
    callbacks->playback = PlaybackCallbackState{request.status, request.queue, std::nullopt, channels, diagnostics};
    callbacks->playback->buffer_frames = latency;
    // The mixer's scratch is allocated here, never in the callback.
    if (request.monitor) callbacks->playback->mixer = new_monitor_mixer(request.monitor, device.rate, channels);
  } else {
    callbacks->capture = CaptureCallbackState{request.status, std::move(request.capture->writer), channels, diagnostics};
    callbacks->state.capture_running = request.capture->capture_running;
  }

  cubeb_stream* stream = nullptr;
  const char* restore_key = request.restore_key.empty() ? nullptr : request.restore_key.c_str();
  const int created = api.stream_init(context, &stream, request.name.c_str(), restore_key,
                                      is_output ? nullptr : request.device_handle,
                                      is_output ? nullptr : &params, is_output ? request.device_handle : nullptr,
                                      is_output ? &params : nullptr, latency, data_trampoline, state_trampoline,
                                      callbacks.get());
  if (created != CUBEB_OK) {
    // An open that outlived its deadline may still come to life, with these
    // callbacks.
    if (api.stuck(context)) keep_until_exit(LibraryStream(nullptr, std::move(callbacks)));
    return refuse(fmt::format("{} {} at {} Hz / {} channels: {}", cubeb_stream_refused_text, device.label, device.rate,
                              channels, cubeb_error_name(created)));
  }
  if (backend_id == "audiounit-rust") {
    api.stream_register_device_changed_callback(stream, device_changed_trampoline);
  }
  return std::make_unique<ControlledStream>(api, stream, std::move(callbacks), device, request.status,
                                            std::move(request.capture), request.queue, request.monitor,
                                            std::chrono::microseconds(std::uint64_t{latency} * 1'000'000 / device.rate));
}

ControlledStream::ControlledStream(CubebApi& api, cubeb_stream* stream, std::unique_ptr<StreamCallbacks> callbacks,
                                   AudioDevice device, std::shared_ptr<StreamStatus> status,
                                   std::optional<StartedCapture> capture, std::shared_ptr<PlaybackQueue> queue,
                                   std::shared_ptr<SpeakMonitor> monitor, std::chrono::microseconds buffer)
    : api_(api),
      stream_(stream),
      callbacks_(std::move(callbacks)),
      device_(std::move(device)),
      status_(std::move(status)),
      queue_(std::move(queue)),
      monitor_(std::move(monitor)),
      buffer_(buffer) {
  if (capture) {
    capture_running_ = std::move(capture->capture_running);
    capture_stats_ = std::move(capture->stats);
    capture_wake_ = std::move(capture->wake);
    capture_worker_ = std::move(capture->worker);
  }
}

ControlledStream::~ControlledStream() { close(); }

// Once only: by then a new stream may have attached the monitor. Chunks
// already queued or delivered stop being current before the stream stops.
void ControlledStream::detach_from_users() {
  cancel_push_wakes();
  if (monitor_) {
    monitor_->set_monitor_output_attached(false);
    monitor_->reset_monitor();
    monitor_.reset();
  }
  stop_capture();
}

void ControlledStream::stop_capture() {
  if (capture_running_) capture_running_->store(false);
  if (capture_wake_) capture_wake_->notify();
}

void ControlledStream::close() {
  detach_from_users();
  // A call that outlives its deadline leaves the library inside this
  // stream's context, where it may still call back: the stream is stopped
  // and released, with its callback state, on the thread of that call once
  // it returns, so the server does not keep it open until the program ends.
  bool destroying = false;
  // Neither call reaches the library then; what the server holds for the
  // output would play as it answers again, ahead of the late stop.
  if (stream_ != nullptr && queue_ && api_.stuck(stream_)) api_.drop_server_queue(stream_);
  if (stream_ != nullptr && !api_.stuck(stream_)) api_.stream_stop(stream_);
  if (stream_ != nullptr && !api_.stuck(stream_)) {
    api_.stream_destroy(stream_);
    destroying = true;
    if (!api_.stuck(stream_)) stream_ = nullptr;
  }
  if (stream_ != nullptr) {
    cubeb_stream* late = std::exchange(stream_, nullptr);
    auto held = std::make_shared<LibraryStream>(late, std::move(callbacks_));
    api_.after_late_call(late, [held, destroying](CubebApi& library) {
      // A late destroy is the stream's end already.
      if (!destroying) {
        library.stream_stop(held->stream);
        library.stream_destroy(held->stream);
      }
      held->callbacks.reset();
    });
  }
  // Frees the capture writer with the callback state, then lets the worker go.
  callbacks_.reset();
  stop_capture();
  if (capture_worker_.joinable()) capture_worker_.join();
}

void ControlledStream::release_library_stream() {
  if (callbacks_) stream_state_callback(callbacks_->state, CUBEB_STATE_ERROR);
  close();
}

std::optional<LibraryStream> ControlledStream::abandon_library_stream() {
  if (callbacks_) stream_state_callback(callbacks_->state, CUBEB_STATE_ERROR);
  detach_from_users();
  // Not released until the server answers again, when it would first play
  // what it holds for the output.
  if (stream_ != nullptr && queue_) api_.drop_server_queue(stream_);
  std::optional<LibraryStream> abandoned;
  if (stream_ != nullptr) abandoned.emplace(std::exchange(stream_, nullptr), std::move(callbacks_));
  callbacks_.reset();
  // The capture worker ends on the flag alone; the writer stays with the
  // callbacks that may still reach it.
  if (capture_worker_.joinable()) capture_worker_.join();
  return abandoned;
}

LibraryStream::LibraryStream(cubeb_stream* stream, std::unique_ptr<StreamCallbacks> callbacks)
    : stream(stream), callbacks(std::move(callbacks)) {}
LibraryStream::LibraryStream(LibraryStream&&) noexcept = default;
LibraryStream& LibraryStream::operator=(LibraryStream&&) noexcept = default;
LibraryStream::~LibraryStream() = default;

Status ControlledStream::start() {
  if (stream_ == nullptr) return fail(ErrorKind::Closed, std::string(stream_closed_text));
  const int started = api_.stream_start(stream_);
  if (started != CUBEB_OK) return fail(ErrorKind::Refused, fmt::format("{}: {}", cubeb_start_refused_text, cubeb_error_name(started)));
  return {};
}

std::uint64_t ControlledStream::queue_activity() const {
  std::uint64_t activity = queue_->pushed() + queue_->consumed();
  if (monitor_) activity += monitor_->queue().pushed() + monitor_->queue().consumed();
  return activity;
}

bool ControlledStream::quiet_for(std::chrono::steady_clock::duration quiet, std::chrono::steady_clock::time_point now) {
  if (!queue_ || status_->state.load() != StreamState::Started) return false;
  const std::uint64_t activity = queue_activity();
  const std::uint64_t callbacks = status_->callback_count.load();
  if (activity != last_activity_ || active_at_ == std::chrono::steady_clock::time_point{}) {
    last_activity_ = activity;
    callbacks_at_activity_ = callbacks;
    active_at_ = now;
    return false;
  }
  // Only a stream the library keeps calling costs anything.
  const bool asked = callbacks != callbacks_at_activity_;
  const bool drained = queue_->playback_is_drained() && (!monitor_ || monitor_->queue().playback_is_drained());
  return asked && drained && now - active_at_ >= quiet + buffer_;
}

void ControlledStream::cancel_push_wakes() {
  if (!wake_owner_) return;
  if (queue_) queue_->cancel_push_wake(*wake_owner_);
  if (monitor_) monitor_->queue().cancel_push_wake(*wake_owner_);
  wake_owner_.reset();
}

bool ControlledStream::pause(std::uint64_t owner, const std::function<void()>& wake) {
  if (stream_ == nullptr || !queue_ || api_.stuck(stream_)) return false;
  StreamState started = StreamState::Started;
  if (!status_->state.compare_exchange_strong(started, StreamState::Paused)) return false;
  // The wakes are set before the stop: audio pushed from here on resumes
  // the stream, audio pushed before refuses the pause.
  wake_owner_ = owner;
  const bool idle = queue_->set_push_wake(owner, wake) && (!monitor_ || monitor_->queue().set_push_wake(owner, wake));
  if (idle && api_.stream_stop(stream_) == CUBEB_OK) return true;
  cancel_push_wakes();
  StreamState paused = StreamState::Paused;
  status_->state.compare_exchange_strong(paused, StreamState::Started);
  // A stop that outlived its deadline leaves the stream to the server watch
  // and its close.
  return false;
}

void ControlledStream::resume() {
  cancel_push_wakes();
  if (stream_ == nullptr || status_->state.load() != StreamState::Paused || api_.stuck(stream_)) return;
  if (api_.stream_start(stream_) != CUBEB_OK) {
    stream_state_callback(callbacks_->state, CUBEB_STATE_ERROR);
    return;
  }
  // The library's own start report may have done this already.
  StreamState paused = StreamState::Paused;
  status_->state.compare_exchange_strong(paused, StreamState::Started);
}

Result<std::uint32_t> ControlledStream::output_latency() {
  if (stream_ == nullptr) return fail(ErrorKind::Closed, std::string(stream_closed_text));
  // A paused stream holds nothing but silence.
  if (status_->state.load() == StreamState::Paused) return 0u;
  // The library may assert on a stream that failed (the pulse backend reads
  // an unset flag then), so a final state is answered without asking it.
  if (is_final_state(status_->state.load())) return fail(ErrorKind::NotSupported, "output latency unavailable");
  std::uint32_t frames = 0;
  if (api_.stream_get_latency(stream_, &frames) != CUBEB_OK) {
    return fail(ErrorKind::NotSupported, "output latency unavailable");
  }
  return frames;
}

void ControlledStream::log_state() const {
  std::uint64_t queued_ms = 0;
  if (queue_) {
    // The queue's own status is in its rate, which is this stream's rate.
    queued_ms = queue_->playback_queue_status().value_or(0);
  }
  log::failure(
      "KELVRA_CUBEB device={} rate={} channels={} state={} requested_frames={} played_frames={} queued_ms={} "
      "max_callback_us={}",
      device_.label, device_.rate, device_.channels, stream_state_text(status_->state.load()),
      status_->requested_frames.load(), status_->played_frames.load(), queued_ms, status_->max_callback_us.load());
}

}  // namespace kelvra::audio
