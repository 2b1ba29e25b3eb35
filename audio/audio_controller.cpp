#include "audio/audio_controller.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <system_error>

#include "audio/audio_failure_texts.h"
#include "audio/bounded_library.h"
#include "audio/buffered_output.h"
#include "audio/controlled_stream.h"
#include "audio/device_matching.h"
#include "audio/library_context.h"
#include "audio/server_watch.h"
#include "base/budgeted_receive.h"
#include "base/log.h"
#include "base/thread_name.h"
#include "base/timings.h"

namespace kelvra::audio {

namespace {

// The program works only through the sound server (its virtual devices are
// server modules), so the library's pulse backend is asked for by name; it
// also serves PipeWire's PulseAudio service. Without a server the library
// falls back to another backend (ALSA): that counts as no server, and the
// next use starts the controller again (AudioControllerRegistry), so a
// server that starts after the program is taken up.
constexpr std::string_view wanted_backend = "pulse";
// Waited for beyond an output's own buffer, for the device's latency, so a
// pause never holds back the end of what was played. The idle passes come
// every controller_request_wait (250 ms), so a meeting's output pauses 250
// to 500 ms after its last audio: it is asked for audio while it has speech
// to play, hardly longer.
constexpr auto output_idle_pause = std::chrono::milliseconds(200);
// The PulseAudio backend splits an input's latency into four fragments, and
// each fragment wakes the library's thread, the capture worker and the
// session. Inputs ask for four 80 ms fragments, four capture blocks per
// wake-up: the speech is sent in batches of 80 or 200 ms anyway, and the
// capture period is part of the microphone's latency aim (engine/bench).
constexpr std::chrono::milliseconds input_block_latency{320};
// While speech plays, the whole latency of an output is buffered in front
// of it; its first sound after a silence or a pause replaces the silence the
// server holds instead (cubeb_api.cpp). At 48 ms the server asks for 16 ms
// at a time (cubeb_api.cpp raises the library's quarter to a third), half
// the wake-ups of 32 ms with the library's 8 ms requests, and the device's
// own share stays 8 ms.
constexpr std::chrono::milliseconds output_least_latency{48};

template <class F>
class FunctionJob final : public Job {
 public:
  explicit FunctionJob(F body) : body_(std::move(body)) {}
  void run(ControllerState& state) override { body_(state); }

 private:
  F body_;
};

Error no_answer_in_time() { return make_error(ErrorKind::Timeout, "the sound server did not answer in time"); }

// Sends `body` (ControllerState& -> Result<T>) to the control thread; the
// receiver of its reply, none once the thread no longer takes jobs.
template <class T, class F>
std::optional<Receiver<Result<T>>> send_job(AudioController& controller, F body) {
  auto [reply, replies] = make_channel<Result<T>>(1);
  auto job = [body = std::move(body), reply = std::move(reply)](ControllerState& state) mutable {
    reply.try_send(body(state));
  };
  if (!controller.submit(std::make_unique<FunctionJob<decltype(job)>>(std::move(job)))) return std::nullopt;
  return std::move(replies);
}

Error controller_closed() { return make_error(ErrorKind::Closed, std::string(controller_closed_text)); }
Error controller_exited() { return make_error(ErrorKind::Closed, std::string(controller_exited_text)); }

// Runs `body` on the control thread and waits for its reply.
template <class T, class F>
Result<T> request(AudioController& controller, F body) {
  std::optional<Receiver<Result<T>>> replies = send_job<T>(controller, std::move(body));
  if (!replies) return fail(controller_closed());
  std::optional<Result<T>> answer = replies->receive_blocking();
  if (!answer) return fail(controller_exited());
  return std::move(*answer);
}

// A question that changes nothing, asked within the calling thread's wait
// budget: a reply that comes later is dropped, and with the budget spent
// nothing is asked. (Opens and closes always wait: what they make or end
// has an owner only through their reply.)
template <class T, class F>
Result<T> question(AudioController& controller, F body) {
  if (BudgetedWait(std::chrono::steady_clock::time_point::max()).over()) return fail(no_answer_in_time());
  std::optional<Receiver<Result<T>>> replies = send_job<T>(controller, std::move(body));
  if (!replies) return fail(controller_closed());
  ReceiveResult<Result<T>> answer = receive_within_budget(*replies);
  if (answer.status == ReceiveStatus::Timeout) return fail(no_answer_in_time());
  if (!answer.value) return fail(controller_exited());
  return std::move(*answer.value);
}

cubeb_device_type library_type(StreamDirection direction) {
  return direction == StreamDirection::Input ? CUBEB_DEVICE_TYPE_INPUT : CUBEB_DEVICE_TYPE_OUTPUT;
}

// A device collection released on every way out.
class DeviceCollection {
 public:
  DeviceCollection(ControllerState& state) : state_(state) {}
  ~DeviceCollection() {
    if (filled_) state_.api.device_collection_destroy(state_.context, &collection_);
  }
  DeviceCollection(const DeviceCollection&) = delete;
  DeviceCollection& operator=(const DeviceCollection&) = delete;

  Status enumerate(StreamDirection direction) {
    const int result = state_.api.enumerate_devices(state_.context, library_type(direction), &collection_);
    if (result != CUBEB_OK) {
      return fail(ErrorKind::Io, fmt::format("{}: {}", cubeb_enumerate_failed_text, cubeb_error_name(result)));
    }
    filled_ = true;
    return {};
  }
  const cubeb_device_collection& get() const { return collection_; }

 private:
  ControllerState& state_;
  cubeb_device_collection collection_{};
  bool filled_ = false;
};

Result<std::vector<AudioDevice>> enumerate_devices(ControllerState& state, StreamDirection direction) {
  DeviceCollection collection(state);
  if (auto enumerated = collection.enumerate(direction); !enumerated) return fail(enumerated.error());
  return collect_device_records(collection.get(), direction);
}

Result<std::vector<AudioDevice>> list_devices_job(ControllerState& state, StreamDirection direction) {
  if (auto ready = ensure_library_context(state); !ready) return fail(ready.error());
  auto devices = enumerate_devices(state, direction);
  // The library answers through a dead connection with an empty list.
  if (devices && state.watch && state.watch->health() != ServerHealth::Answering) {
    return fail(ErrorKind::Io, fmt::format("{}: Error", cubeb_enumerate_failed_text));
  }
  return devices;
}

struct OpenJobArguments {
  DeviceSelector selector;
  StreamDirection direction;
  CaptureSink sink;
  std::shared_ptr<PlaybackQueue> queue;
  std::shared_ptr<SpeakMonitor> monitor;
  std::chrono::milliseconds least_latency{0};
  StreamJob job = StreamJob::Unnamed;
};

std::chrono::milliseconds least_latency_for(const OpenJobArguments& arguments) {
  if (arguments.direction == StreamDirection::Input) return std::max(arguments.least_latency, input_block_latency);
  return std::max(arguments.least_latency, output_least_latency);
}

Result<OpenedStream> open_stream_job(ControllerState& state, OpenJobArguments arguments) {
  if (auto ready = ensure_library_context(state); !ready) return fail(ready.error());
  DeviceCollection collection(state);
  if (auto enumerated = collection.enumerate(arguments.direction); !enumerated) return fail(enumerated.error());
  const std::vector<const cubeb_device_info*> entries = enabled_devices(collection.get());
  auto records = collect_device_records(entries, arguments.direction);
  if (!records) return fail(records.error());

  const std::vector<std::size_t> positions = matching_device_positions(*records, arguments.selector);
  if (positions.empty()) {
    return fail(ErrorKind::InvalidInput,
                "selected device unavailable: " + describe_selector(arguments.selector));
  }
  if (positions.size() > 1) {
    return fail(ErrorKind::InvalidInput, std::string(device_selection_ambiguous_text) + ": " +
                                             describe_selector(arguments.selector) + "; choose a stable device id");
  }
  const cubeb_device_info& entry = *entries[positions.front()];
  AudioDevice device = (*records)[positions.front()];
  // A null handle would let the stream follow the system default; a chosen
  // device is always opened by its own handle.
  if (entry.devid == nullptr) {
    return fail(ErrorKind::InvalidInput, "explicit device resolved to default-device sentinel");
  }

  if (device.rate == 0) {
    std::uint32_t preferred = 0;
    const int result = state.api.get_preferred_sample_rate(state.context, &preferred);
    if (result != CUBEB_OK) {
      return fail(ErrorKind::Io, fmt::format("{}: {}", client_rate_unavailable_text, cubeb_error_name(result)));
    }
    device.rate = preferred;
  }
  if (device.rate < 8000 || device.rate > 768000) {
    return fail(ErrorKind::NotSupported, fmt::format("{} {}", device_rate_unsupported_text, device.rate));
  }

  auto status = std::make_shared<StreamStatus>();
  std::optional<StartedCapture> capture;
  if (arguments.sink) {
    auto started = start_capture_writer(device.channels, device.rate, std::move(arguments.sink), state.environment);
    if (!started) return fail(started.error());
    capture = std::move(started).value();
  }
  // The program never mixes, drops or reorders channels to fit a device.
  if (!is_supported_channel_count(device.channels)) {
    if (capture) capture->stop();
    return fail(ErrorKind::NotSupported,
                fmt::format("{} {}; refusing to reinterpret audio", client_channels_unsupported_text, device.channels));
  }
  std::shared_ptr<CaptureStats> capture_stats = capture ? capture->stats : nullptr;
  StateCallbackState watch_target{status, capture ? capture->capture_running : nullptr};

  auto stream = open_layout_stream(state.api, state.context, state.backend_id,
                                   LayoutStreamRequest{
                                       .device_handle = entry.devid,
                                       .device = device,
                                       .status = status,
                                       .capture = std::move(capture),
                                       .queue = arguments.queue,
                                       .monitor = arguments.monitor,
                                       .least_latency_frames = static_cast<std::uint32_t>(
                                           std::uint64_t{device.rate} *
                                           least_latency_for(arguments).count() / 1000),
                                       .name = std::string(stream_name(arguments.job)),
                                       .restore_key = stream_restore_key(arguments.job, device.id),
                                   },
                                   state.environment);
  if (!stream) return fail(stream.error());

  if (arguments.queue) arguments.queue->set_playback_format(device.rate, device.channels);
  if (arguments.monitor) arguments.monitor->set_monitor_format(device.rate, device.channels);
  if (auto started = (*stream)->start(); !started) return fail(started.error());
  if (arguments.monitor) arguments.monitor->set_monitor_output_attached(true);

  if (state.last_stream_id == std::numeric_limits<std::uint64_t>::max()) {
    return fail(ErrorKind::Internal, std::string(stream_ids_exhausted_text));
  }
  const std::uint64_t id = ++state.last_stream_id;
  log::failure("KELVRA_AUDIO_OPEN backend={} id={} rate={} channels={} float32=true", state.backend_id, device.id,
               device.rate, device.channels);
  state.streams.emplace(id, std::move(stream).value());
  if (state.watch) state.watch->follow(id, device.direction, device.id, std::move(watch_target));
  const std::uint32_t rate = device.rate;
  const std::uint16_t channels = device.channels;
  return OpenedStream{
      .device = std::move(device),
      .status = std::move(status),
      .stream_id = id,
      .rate = rate,
      .channels = channels,
      .capture_stats = std::move(capture_stats),
  };
}

ControllerJob resume_job(std::uint64_t id) {
  auto body = [id](ControllerState& state) {
    auto found = state.streams.find(id);
    if (found == state.streams.end()) return;
    // A silent server is not asked to start anything.
    if (!check_library_server(state)) return;
    found = state.streams.find(id);
    if (found != state.streams.end()) found->second->resume();
  };
  return std::make_unique<FunctionJob<decltype(body)>>(std::move(body));
}

// An output with nothing to play costs a wake-up of the library's thread
// every few milliseconds; paused it costs nothing until audio comes.
void pause_idle_outputs(ControllerState& state, std::chrono::steady_clock::duration idle,
                        std::chrono::steady_clock::time_point now) {
  if (!state.own_requests) return;
  std::vector<std::uint64_t> idle_ids;
  for (const auto& [id, stream] : state.streams) {
    if (stream->quiet_for(idle, now)) idle_ids.push_back(id);
  }
  if (idle_ids.empty()) return;
  // Stopping a stream asks the server; a silent one is not asked.
  if (!check_library_server(state)) return;
  for (std::uint64_t id : idle_ids) {
    auto found = state.streams.find(id);
    if (found == state.streams.end()) continue;
    found->second->pause(id, [requests = *state.own_requests, id]() mutable {
      requests.try_send(ControllerRequest(resume_job(id)));
    });
  }
}

}  // namespace

ControllerState::ControllerState(BoundedLibrary& api, cubeb* context, std::string backend_id,
                                 const Environment& environment)
    : api(api), context(context), backend_id(std::move(backend_id)), environment(environment) {}

ControllerState::~ControllerState() = default;

AudioController::AudioController(Sender<ControllerRequest> requests, std::string backend_id, std::thread thread)
    : requests_(std::move(requests)), backend_id_(std::move(backend_id)), thread_(std::move(thread)) {}

AudioController::~AudioController() {
  requests_.try_send(ControllerRequest{});
  std::thread thread;
  {
    std::lock_guard lock(thread_mutex_);
    thread = std::move(thread_);
  }
  if (thread.joinable()) thread.join();
}

bool AudioController::submit(ControllerJob job) {
  return requests_.try_send(ControllerRequest(std::move(job))).status == SendStatus::Sent;
}

void run_audio_control(Sender<Result<std::string>> startup, Receiver<ControllerRequest> requests,
                       std::optional<Sender<ControllerRequest>> own, bool diagnostics, CubebApi& api,
                       const Environment& environment, std::stop_token quit) {
  set_current_thread_name("kelvra-audio-control");
  BoundedLibrary library(api, quit);
  library.set_deadline(std::chrono::steady_clock::now() + library_call_deadline);
  // The COM apartment set-up of other platforms has no counterpart here.
  auto created = create_library_context(library, wanted_backend.data());
  if (!created) {
    startup.try_send(fail(created.error()));
    return;
  }
  const char* backend = library.get_backend_id(*created);
  if (backend == nullptr || backend != wanted_backend) {
    library.destroy(*created);
    startup.try_send(fail(ErrorKind::Io, fmt::format("{}: Error", cubeb_context_failed_text)));
    return;
  }
  ControllerState state(library, *created, backend ? backend : "", environment);
  log::failure("KELVRA_AUDIO backend={} binding=0.38.0", state.backend_id);
  state.quit = std::move(quit);
  state.watch = library.watch_server(state.backend_id, state.quit);
  state.watched = state.watch != nullptr;
  state.own_requests = std::move(own);
  if (startup.try_send(state.backend_id).status != SendStatus::Sent) {
    drop_library_context(state);
    return;
  }

  const Timings& timings = Timings::defaults();
  auto last_report = std::chrono::steady_clock::now();
  auto last_idle_pass = last_report;
  for (;;) {
    auto received = requests.receive_for(timings.controller_request_wait);
    if (received.status == ReceiveStatus::Disconnected) break;
    if (received.status == ReceiveStatus::Received) {
      if (!*received.value) break;  // the stop message
      library.set_deadline(std::chrono::steady_clock::now() + library_call_deadline);
      (**received.value)->run(state);
      retire_stuck_context(state);
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - last_idle_pass >= timings.controller_request_wait) {
      library.set_deadline(now + library_call_deadline);
      pause_idle_outputs(state, output_idle_pause, now);
      retire_stuck_context(state);
      retire_abandoned_contexts(state);
      last_idle_pass = now;
    }
    if (diagnostics && now - last_report >= timings.stream_report_interval) {
      for (const auto& [id, stream] : state.streams) stream->log_state();
      last_report = now;
    }
  }
  // Requests still queued are dropped unrun, so their callers stop waiting.
  requests.close();
  while (requests.try_receive().status == ReceiveStatus::Received) {
  }
  library.set_deadline(std::chrono::steady_clock::now() + library_call_deadline);
  close_library(state);
}

Result<std::shared_ptr<AudioController>> spawn_audio_controller(CubebApi& api, const Environment& environment,
                                                               std::stop_token quit) {
  // With the caller's wait budget spent, no thread is left behind for nothing.
  if (BudgetedWait(std::chrono::steady_clock::time_point::max()).over()) return fail(no_answer_in_time());
  auto [request_sender, request_receiver] = make_unbounded_channel<ControllerRequest>();
  auto [startup_sender, startup_receiver] = make_channel<Result<std::string>>(1);
  const bool diagnostics = environment.contains("KELVRA_AUDIO_DIAGNOSTICS");

  std::thread thread;
  try {
    thread = std::thread([startup = std::move(startup_sender), requests = std::move(request_receiver),
                          own = request_sender, diagnostics, &api, &environment, quit = std::move(quit)]() mutable {
      run_audio_control(std::move(startup), std::move(requests), std::move(own), diagnostics, api, environment,
                        std::move(quit));
    });
  } catch (const std::system_error& error) {
    return fail(ErrorKind::Io, std::string(control_thread_failed_text) + ": " + error.what());
  }

  ReceiveResult<Result<std::string>> answer = receive_within_budget(startup_receiver);
  if (answer.status == ReceiveStatus::Timeout) {
    // Left to finish on its own: a context it makes later finds nobody to
    // take it and is released there.
    thread.detach();
    return fail(no_answer_in_time());
  }
  std::optional<Result<std::string>>& started = answer.value;
  if (!started) {
    thread.detach();
    return fail(ErrorKind::Closed, std::string(control_thread_exited_text));
  }
  if (!*started) {
    thread.join();
    return fail(started->error());
  }
  return std::make_shared<AudioController>(std::move(request_sender), std::move(started->value()), std::move(thread));
}

StreamHandle::StreamHandle(std::shared_ptr<AudioController> controller, OpenedStream opened)
    : controller_(std::move(controller)), opened_(std::move(opened)) {}

StreamHandle& StreamHandle::operator=(StreamHandle&& other) noexcept {
  if (this != &other) {
    close();
    controller_ = std::move(other.controller_);
    opened_ = std::move(other.opened_);
  }
  return *this;
}

StreamHandle::~StreamHandle() { close(); }

void StreamHandle::close() {
  if (!controller_) return;
  const std::uint64_t id = opened_.stream_id;
  // Any failure is ignored: the stream is gone either way.
  (void)request<bool>(*controller_, [id](ControllerState& state) -> Result<bool> {
    // Stopping a stream asks the server; a silent one is not asked.
    static_cast<void>(check_library_server(state));
    state.streams.erase(id);
    if (state.watch) state.watch->forget(id);
    return true;
  });
  controller_.reset();
}

Result<StreamHandle> open_stream(const std::shared_ptr<AudioController>& controller, DeviceSelector selector,
                                 StreamDirection direction, CaptureSink sink, std::shared_ptr<PlaybackQueue> queue,
                                 std::shared_ptr<SpeakMonitor> monitor, StreamJob job) {
  auto opened = request<OpenedStream>(
      *controller, [arguments = OpenJobArguments{std::move(selector), direction, std::move(sink), std::move(queue),
                                                 std::move(monitor), {}, job}](
                       ControllerState& state) mutable { return open_stream_job(state, std::move(arguments)); });
  if (!opened) return fail(opened.error());
  return StreamHandle(controller, std::move(opened).value());
}

Result<StreamHandle> open_buffered_output_stream(const std::shared_ptr<AudioController>& controller,
                                                 DeviceSelector selector, std::shared_ptr<PlaybackQueue> queue,
                                                 std::chrono::milliseconds buffer, StreamJob job) {
  auto opened = request<OpenedStream>(
      *controller, [arguments = OpenJobArguments{std::move(selector), StreamDirection::Output, nullptr, std::move(queue),
                                                 nullptr, buffer, job}](ControllerState& state) mutable {
        return open_stream_job(state, std::move(arguments));
      });
  if (!opened) return fail(opened.error());
  return StreamHandle(controller, std::move(opened).value());
}

Result<StreamHandle> open_output_stream(const std::shared_ptr<AudioController>& controller, DeviceSelector selector,
                                        std::shared_ptr<PlaybackQueue> queue, StreamJob job) {
  return open_stream(controller, std::move(selector), StreamDirection::Output, nullptr, std::move(queue), nullptr, job);
}

Result<StreamHandle> open_monitored_output_stream(const std::shared_ptr<AudioController>& controller,
                                                  DeviceSelector selector, std::shared_ptr<PlaybackQueue> queue,
                                                  std::shared_ptr<SpeakMonitor> monitor, StreamJob job) {
  return open_stream(controller, std::move(selector), StreamDirection::Output, nullptr, std::move(queue),
                     std::move(monitor), job);
}

Result<StreamHandle> open_input_stream(const std::shared_ptr<AudioController>& controller, DeviceSelector selector,
                                       CaptureSink sink, StreamJob job) {
  return open_stream(controller, std::move(selector), StreamDirection::Input, std::move(sink), nullptr, nullptr, job);
}

Result<std::vector<AudioDevice>> list_devices(const std::shared_ptr<AudioController>& controller,
                                              StreamDirection direction) {
  return question<std::vector<AudioDevice>>(
      *controller, [direction](ControllerState& state) { return list_devices_job(state, direction); });
}

Status check_sound_server(const std::shared_ptr<AudioController>& controller) {
  auto checked = question<bool>(*controller, [](ControllerState& state) -> Result<bool> {
    if (auto answered = check_library_server(state); !answered) return fail(answered.error());
    return true;
  });
  if (!checked) return fail(checked.error());
  return {};
}

Result<std::uint32_t> stream_output_latency(const StreamHandle& handle) {
  const std::uint64_t id = handle.stream_id();
  return request<std::uint32_t>(*handle.controller(), [id](ControllerState& state) -> Result<std::uint32_t> {
    auto found = state.streams.find(id);
    if (found == state.streams.end()) return fail(ErrorKind::Closed, std::string(audio_stream_closed_text));
    return found->second->output_latency();
  });
}

bool stream_has_stopped(const StreamHandle& handle) { return is_final_state(handle.status()->state.load()); }

}  // namespace kelvra::audio
