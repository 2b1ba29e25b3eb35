#include "audio/cubeb_api.h"

#include <dlfcn.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/stream.h>
#include <pulse/sample.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "audio/pulse_server_watch.h"

namespace {

// A caller's callback and its data, for a trampoline of ours to call.
template <class Callback>
struct PulseCallRecord {
  Callback callback;
  void* user;
};

// `bytes` of the stream's audio cut down to whole frames; none when the
// stream's frame size is unknown.
std::size_t whole_frames(const pa_stream* stream, std::size_t bytes) {
  const auto* format = pa_stream_get_sample_spec(const_cast<pa_stream*>(stream));
  const std::size_t frame = format == nullptr ? 0 : pa_frame_size(format);
  return frame == 0 ? 0 : bytes - bytes % frame;
}

// libpulse keeps a stream opened with automatic timing updates current by
// asking the server for its timing again and again: 10 ms after every cork,
// flush and write at the read position, then at doubling intervals up to
// 1.5 s. For a meeting's outputs, corked and resumed with every speech,
// that was a timer and an answer waking the library's thread ten times a
// second, for a figure the program reads only when it asks an output's
// latency. The library's streams are opened without them, and a latency
// query asks the server once, first. Their loops are found through the
// context each stream belongs to, as the library made them.
struct TimingOnRequest {
  std::mutex mutex;
  std::unordered_map<const pa_mainloop_api*, pa_threaded_mainloop*> loop_of_api;
  std::unordered_map<const pa_context*, pa_threaded_mainloop*> loop_of_context;
  std::unordered_map<const pa_stream*, pa_threaded_mainloop*> loop_of_stream;
};
TimingOnRequest& timing_on_request() {
  static auto* timing = new TimingOnRequest;
  return *timing;
}

// The flags a stream is connected with: without automatic timing updates
// where its loop is known (it is then remembered for its latency queries);
// otherwise as asked.
pa_stream_flags_t timing_on_request_flags(pa_stream* stream, pa_stream_flags_t flags) {
  TimingOnRequest& timing = timing_on_request();
  std::lock_guard lock(timing.mutex);
  timing.loop_of_stream.erase(stream);
  if ((flags & PA_STREAM_AUTO_TIMING_UPDATE) == 0) return flags;
  const auto found = timing.loop_of_context.find(pa_stream_get_context(stream));
  if (found == timing.loop_of_context.end()) return flags;
  timing.loop_of_stream[stream] = found->second;
  return static_cast<pa_stream_flags_t>(flags & ~PA_STREAM_AUTO_TIMING_UPDATE);
}

void forget_timing_on_request(const pa_stream* stream) {
  TimingOnRequest& timing = timing_on_request();
  std::lock_guard lock(timing.mutex);
  timing.loop_of_stream.erase(stream);
}

pa_threaded_mainloop* loop_for_timing_of(const pa_stream* stream) {
  TimingOnRequest& timing = timing_on_request();
  std::lock_guard lock(timing.mutex);
  const auto found = timing.loop_of_stream.find(stream);
  return found == timing.loop_of_stream.end() ? nullptr : found->second;
}

// Asks the server for the stream's timing and waits for the answer (or for
// the stream or its context to fail), with the loop's lock held.
void refresh_timing(pa_threaded_mainloop* loop, pa_stream* stream) {
  auto answered = [](pa_stream*, int, void* user) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(user), 0);
  };
  if (pa_stream_get_state(stream) != PA_STREAM_READY) return;
  pa_operation* operation = pa_stream_update_timing_info(stream, answered, loop);
  if (operation == nullptr) return;
  while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING &&
         pa_stream_get_state(stream) == PA_STREAM_READY &&
         PA_CONTEXT_IS_GOOD(pa_context_get_state(pa_stream_get_context(stream)))) {
    pa_threaded_mainloop_wait(loop);
  }
  pa_operation_unref(operation);
}

}  // namespace

extern "C" pa_mainloop_api* pa_threaded_mainloop_get_api(pa_threaded_mainloop* loop) {
  using Get = pa_mainloop_api* (*)(pa_threaded_mainloop*);
  static const auto next = reinterpret_cast<Get>(dlsym(RTLD_NEXT, "pa_threaded_mainloop_get_api"));
  pa_mainloop_api* api = next(loop);
  TimingOnRequest& timing = timing_on_request();
  std::lock_guard lock(timing.mutex);
  timing.loop_of_api[api] = loop;
  return api;
}

// A loop that goes takes its contexts and streams out of the records, so
// none made later at the same address is taken for one of them.
extern "C" void pa_threaded_mainloop_free(pa_threaded_mainloop* loop) {
  using Free = void (*)(pa_threaded_mainloop*);
  static const auto next = reinterpret_cast<Free>(dlsym(RTLD_NEXT, "pa_threaded_mainloop_free"));
  {
    TimingOnRequest& timing = timing_on_request();
    std::lock_guard lock(timing.mutex);
    std::erase_if(timing.loop_of_api, [loop](const auto& entry) { return entry.second == loop; });
    std::erase_if(timing.loop_of_context, [loop](const auto& entry) { return entry.second == loop; });
    std::erase_if(timing.loop_of_stream, [loop](const auto& entry) { return entry.second == loop; });
  }
  next(loop);
}

extern "C" pa_context* pa_context_new(pa_mainloop_api* api, const char* name) {
  using New = pa_context* (*)(pa_mainloop_api*, const char*);
  static const auto next = reinterpret_cast<New>(dlsym(RTLD_NEXT, "pa_context_new"));
  pa_context* context = next(api, name);
  if (context == nullptr) return context;
  TimingOnRequest& timing = timing_on_request();
  std::lock_guard lock(timing.mutex);
  // A context at the address of one gone keeps nothing of it.
  const auto found = timing.loop_of_api.find(api);
  if (found == timing.loop_of_api.end()) {
    timing.loop_of_context.erase(context);
  } else {
    timing.loop_of_context[context] = found->second;
  }
  return context;
}

// Every stream is opened with CUBEB_STREAM_PREF_DISABLE_DEVICE_SWITCHING, but
// the library's pulse backend does not pass that on, so a server with stream
// rescue on (the default) moves a stream whose device went away to the
// default device and it goes on playing or recording there. These take the
// library's calls (it links libpulse directly, so the program's own
// definitions come first) and open every stream unmovable: the server fails
// it instead, and the stream reports Error. Where the library loads libpulse
// by itself these are never called; the server watch still marks such a
// stream DeviceChanged, a moment after the move.
//
// An output's requests are raised from the library's quarter of its
// latency to a third: with PA_STREAM_ADJUST_LATENCY the server gives the
// device (tlength - 2 minreq) / 2 of it, so a 48 ms output wakes the
// library's thread every 16 ms with the device at 8 ms, where a quarter
// would wake it every 12 ms.
extern "C" int pa_stream_connect_playback(pa_stream* stream, const char* device, const pa_buffer_attr* attributes,
                                          pa_stream_flags_t flags, const pa_cvolume* volume, pa_stream* sync) {
  using Connect = int (*)(pa_stream*, const char*, const pa_buffer_attr*, pa_stream_flags_t, const pa_cvolume*,
                          pa_stream*);
  static const auto next = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "pa_stream_connect_playback"));
  std::optional<pa_buffer_attr> raised;
  if (attributes != nullptr && attributes->tlength != static_cast<std::uint32_t>(-1) &&
      attributes->minreq != static_cast<std::uint32_t>(-1)) {
    raised = *attributes;
    const auto third = static_cast<std::uint32_t>(whole_frames(stream, raised->tlength / 3));
    raised->minreq = std::max(raised->minreq, third);
  }
  const pa_stream_flags_t connected = timing_on_request_flags(stream, flags);
  const int result = next(stream, device, raised ? &*raised : attributes,
                          static_cast<pa_stream_flags_t>(connected | PA_STREAM_DONT_MOVE), volume, sync);
  if (result != 0) forget_timing_on_request(stream);
  return result;
}

// An output is paused (stopped, corked) only once everything it was given
// has played, so what the server still holds for it then is the silence
// the library wrote meanwhile, up to the stream's whole latency. Played
// first on resume, it would hold back the translated speech that woke the
// output by as much: a stream that was stopped is flushed as it starts
// again, and the server asks at once for audio that begins with the speech.
// A stream's first start (it was opened corked) keeps what was written.
namespace {
struct StoppedStreams {
  std::mutex mutex;
  std::unordered_set<const pa_stream*> streams;
};
StoppedStreams& stopped_streams() {
  static auto* stopped = new StoppedStreams;
  return *stopped;
}
}  // namespace

extern "C" pa_operation* pa_stream_cork(pa_stream* stream, int cork, pa_stream_success_cb_t callback, void* user) {
  using Cork = pa_operation* (*)(pa_stream*, int, pa_stream_success_cb_t, void*);
  static const auto next = reinterpret_cast<Cork>(dlsym(RTLD_NEXT, "pa_stream_cork"));
  bool resumed = false;
  {
    StoppedStreams& stopped = stopped_streams();
    std::lock_guard lock(stopped.mutex);
    if (cork != 0) {
      stopped.streams.insert(stream);
    } else {
      resumed = stopped.streams.erase(stream) != 0;
    }
  }
  if (resumed && pa_stream_get_state(stream) == PA_STREAM_READY) {
    if (pa_operation* flushed = pa_stream_flush(stream, nullptr, nullptr)) pa_operation_unref(flushed);
  }
  return next(stream, cork, callback, user);
}

extern "C" int pa_stream_disconnect(pa_stream* stream) {
  using Disconnect = int (*)(pa_stream*);
  static const auto next = reinterpret_cast<Disconnect>(dlsym(RTLD_NEXT, "pa_stream_disconnect"));
  {
    StoppedStreams& stopped = stopped_streams();
    std::lock_guard lock(stopped.mutex);
    stopped.streams.erase(stream);
  }
  forget_timing_on_request(stream);
  return next(stream);
}

extern "C" int pa_stream_connect_record(pa_stream* stream, const char* device, const pa_buffer_attr* attributes,
                                        pa_stream_flags_t flags) {
  using Connect = int (*)(pa_stream*, const char*, const pa_buffer_attr*, pa_stream_flags_t);
  static const auto next = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "pa_stream_connect_record"));
  const pa_stream_flags_t connected = timing_on_request_flags(stream, flags);
  const int result = next(stream, device, attributes, static_cast<pa_stream_flags_t>(connected | PA_STREAM_DONT_MOVE));
  if (result != 0) forget_timing_on_request(stream);
  return result;
}

// libpulse wakes its loop through a pipe whenever an event changes, also
// from the loop's own thread while it dispatches: several writes for each
// packet of every stream. A loop that is dispatching is not in poll and
// looks at its events again before it next polls, so such a wake-up is
// left out; other threads still wake it.
namespace {
thread_local const pa_mainloop* loop_of_this_thread = nullptr;
}  // namespace

extern "C" int pa_mainloop_run(pa_mainloop* loop, int* retval) {
  using Run = int (*)(pa_mainloop*, int*);
  static const auto next = reinterpret_cast<Run>(dlsym(RTLD_NEXT, "pa_mainloop_run"));
  const pa_mainloop* outer = std::exchange(loop_of_this_thread, loop);
  const int result = next(loop, retval);
  loop_of_this_thread = outer;
  return result;
}

extern "C" void pa_mainloop_wakeup(pa_mainloop* loop) {
  using Wake = void (*)(pa_mainloop*);
  static const auto next = reinterpret_cast<Wake>(dlsym(RTLD_NEXT, "pa_mainloop_wakeup"));
  if (loop != nullptr && loop == loop_of_this_thread) return;
  next(loop);
}

// The library's pulse backend asserts that the sign of the latency is
// positive before it looks at whether the query failed, and a failed query
// (a stream that has just failed, or whose timing is not known yet) leaves
// the sign unset: it would end the program at random.
//
// A stream opened without automatic timing updates asks the server for its
// timing first (not on its loop's own thread, which cannot wait for the
// answer), with its loop locked, as the library does not lock it here.
extern "C" int pa_stream_get_latency(pa_stream* stream, pa_usec_t* latency, int* negative) {
  using Query = int (*)(pa_stream*, pa_usec_t*, int*);
  static const auto next = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "pa_stream_get_latency"));
  if (negative != nullptr) *negative = 0;
  pa_threaded_mainloop* loop = loop_for_timing_of(stream);
  if (loop == nullptr || pa_threaded_mainloop_in_thread(loop) != 0) return next(stream, latency, negative);
  pa_threaded_mainloop_lock(loop);
  refresh_timing(loop, stream);
  const int result = next(stream, latency, negative);
  pa_threaded_mainloop_unlock(loop);
  return result;
}

// The library's pulse backend asserts that every request of an output, what
// an output it starts may write and every buffer it is lent is a whole
// number of frames. After the server has stalled a request can end inside a
// frame, and the writable size of a stream that has just failed is the
// error value (size_t)-1, which is no whole number of frames either: the
// assertion would end the program. Requests, writable sizes and lent
// buffers are handed on in whole frames, the rest stays requested for the
// next call, and an error counts as nothing writable (the stream's failure
// reaches the library through its state).
namespace {

using WriteCall = PulseCallRecord<pa_stream_request_cb_t>;

// The record each stream's write callback goes through; replaced or freed
// when the library sets the callback again, as it does before a stream goes.
// Never destroyed: the thread of a context left behind on a frozen server
// may still call back while the program exits.
struct WriteCalls {
  std::mutex mutex;
  std::unordered_map<pa_stream*, std::unique_ptr<WriteCall>> by_stream;
};
WriteCalls& write_calls() {
  static auto* calls = new WriteCalls;
  return *calls;
}

void whole_frames_request(pa_stream* stream, std::size_t bytes, void* record) {
  auto* call = static_cast<WriteCall*>(record);
  if (const std::size_t whole = whole_frames(stream, bytes); whole > 0) call->callback(stream, whole, call->user);
}

}  // namespace

extern "C" std::size_t pa_stream_writable_size(const pa_stream* stream) {
  using Query = std::size_t (*)(const pa_stream*);
  static const auto next = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "pa_stream_writable_size"));
  const std::size_t bytes = next(stream);
  return bytes == static_cast<std::size_t>(-1) ? 0 : whole_frames(stream, bytes);
}

namespace {
// Set by an output's data callback for the write that follows it on the
// same thread; a plain thread-local flag, so the callback neither locks nor
// allocates.
thread_local bool write_at_read_index = false;
}  // namespace

void kelvra::audio::write_next_block_at_read_index() { write_at_read_index = true; }

extern "C" int pa_stream_begin_write(pa_stream* stream, void** data, std::size_t* bytes) {
  using Begin = int (*)(pa_stream*, void**, std::size_t*);
  static const auto next = reinterpret_cast<Begin>(dlsym(RTLD_NEXT, "pa_stream_begin_write"));
  // Each block's callback comes after this: a flag left from another
  // stream's callback is not carried over.
  write_at_read_index = false;
  const int result = next(stream, data, bytes);
  if (result == 0 && bytes != nullptr) {
    // A buffer shorter than one frame is handed on as it is: the library
    // asks for more than nothing.
    if (const std::size_t whole = whole_frames(stream, *bytes); whole > 0) *bytes = whole;
  }
  return result;
}

// The silence an output has queued at the server while it had nothing to
// play would otherwise hold up the first sound by the stream's latency.
extern "C" int pa_stream_write(pa_stream* stream, const void* data, std::size_t bytes, pa_free_cb_t free_data,
                               std::int64_t offset, pa_seek_mode_t seek) {
  using Write = int (*)(pa_stream*, const void*, std::size_t, pa_free_cb_t, std::int64_t, pa_seek_mode_t);
  static const auto next = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "pa_stream_write"));
  if (std::exchange(write_at_read_index, false) && seek == PA_SEEK_RELATIVE && offset == 0) {
    seek = PA_SEEK_RELATIVE_ON_READ;
  }
  return next(stream, data, bytes, free_data, offset, seek);
}

extern "C" void pa_stream_set_write_callback(pa_stream* stream, pa_stream_request_cb_t callback, void* user) {
  using Set = void (*)(pa_stream*, pa_stream_request_cb_t, void*);
  static const auto next = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "pa_stream_set_write_callback"));
  std::unique_ptr<WriteCall> previous;
  WriteCalls& calls = write_calls();
  std::lock_guard lock(calls.mutex);
  auto found = calls.by_stream.find(stream);
  if (found != calls.by_stream.end()) {
    previous = std::move(found->second);
    calls.by_stream.erase(found);
  }
  if (callback == nullptr) {
    next(stream, nullptr, nullptr);
    return;
  }
  auto call = std::make_unique<WriteCall>(WriteCall{callback, user});
  next(stream, &whole_frames_request, call.get());
  calls.by_stream.emplace(stream, std::move(call));
}

// libpulse ends a request that its server never answered (a frozen server,
// after 30 s) by calling it back all the same: with no server info, or as a
// failure. The library's pulse backend reads the default sink's name from
// that info without looking, and asserts that its subscription succeeded,
// so any such request of a library context would end the program, also one
// the control thread has long stopped waiting for. Its callers get an info
// without a server name (which every real answer has) naming the defaults,
// and a subscription that counts as made.
namespace {

// Frees the call's record once the request is over: answered, ended or
// cancelled (also with its context).
template <class Call>
void free_when_over(pa_operation* operation, void* user) {
  if (pa_operation_get_state(operation) != PA_OPERATION_RUNNING) delete static_cast<Call*>(user);
}

template <class Call, class Send, class Trampoline>
pa_operation* send_wrapped(Send send, pa_context* context, Call* call, Trampoline trampoline) {
  pa_operation* operation = send(context, trampoline, call);
  if (operation == nullptr) {
    delete call;
    return nullptr;
  }
  pa_operation_set_state_callback(operation, &free_when_over<Call>, call);
  return operation;
}

const pa_server_info& unanswered_server_info() {
  static const pa_server_info info = [] {
    pa_server_info made{};
    made.default_sink_name = "@DEFAULT_SINK@";
    made.default_source_name = "@DEFAULT_SOURCE@";
    return made;
  }();
  return info;
}

}  // namespace

extern "C" pa_operation* pa_context_get_server_info(pa_context* context, pa_server_info_cb_t callback, void* user) {
  using Send = pa_operation* (*)(pa_context*, pa_server_info_cb_t, void*);
  static const auto next = reinterpret_cast<Send>(dlsym(RTLD_NEXT, "pa_context_get_server_info"));
  if (callback == nullptr) return next(context, callback, user);
  using Call = PulseCallRecord<pa_server_info_cb_t>;
  return send_wrapped(next, context, new Call{callback, user},
                      [](pa_context* from, const pa_server_info* info, void* record) {
                        auto* call = static_cast<Call*>(record);
                        call->callback(from, info != nullptr ? info : &unanswered_server_info(), call->user);
                      });
}

extern "C" pa_operation* pa_context_subscribe(pa_context* context, pa_subscription_mask_t mask,
                                              pa_context_success_cb_t callback, void* user) {
  using Send = pa_operation* (*)(pa_context*, pa_subscription_mask_t, pa_context_success_cb_t, void*);
  static const auto next = reinterpret_cast<Send>(dlsym(RTLD_NEXT, "pa_context_subscribe"));
  if (callback == nullptr) return next(context, mask, callback, user);
  using Call = PulseCallRecord<pa_context_success_cb_t>;
  auto send = [mask](pa_context* to, pa_context_success_cb_t trampoline, void* record) {
    return next(to, mask, trampoline, record);
  };
  return send_wrapped(send, context, new Call{callback, user}, [](pa_context* from, int, void* record) {
    auto* call = static_cast<Call*>(record);
    call->callback(from, 1, call->user);
  });
}

namespace kelvra::audio {

namespace {

class SystemCubeb final : public CubebApi {
 public:
  int init(cubeb** context, const char* context_name, const char* backend_name) override {
    // Asked for by name, the pulse backend or none: without a server the
    // library would go on to its other backends, and ALSA's opens the
    // default device (whose plugin may start a sound server of its own).
    if (backend_name != nullptr && std::string_view(backend_name) == "pulse" && !connect_pulse_server_watch()) {
      return CUBEB_ERROR;
    }
    return cubeb_init(context, context_name, backend_name);
  }
  void destroy(cubeb* context) override { cubeb_destroy(context); }
  const char* get_backend_id(cubeb* context) override { return cubeb_get_backend_id(context); }
  int enumerate_devices(cubeb* context, cubeb_device_type type,
                        cubeb_device_collection* collection) override {
    return cubeb_enumerate_devices(context, type, collection);
  }
  int device_collection_destroy(cubeb* context, cubeb_device_collection* collection) override {
    return cubeb_device_collection_destroy(context, collection);
  }
  int get_preferred_sample_rate(cubeb* context, std::uint32_t* rate) override {
    return cubeb_get_preferred_sample_rate(context, rate);
  }
  int get_min_latency(cubeb* context, cubeb_stream_params* params,
                      std::uint32_t* latency_frames) override {
    return cubeb_get_min_latency(context, params, latency_frames);
  }
  int stream_init(cubeb* context, cubeb_stream** stream, const char* stream_name,
                  cubeb_devid input_device, cubeb_stream_params* input_params,
                  cubeb_devid output_device, cubeb_stream_params* output_params,
                  std::uint32_t latency_frames, cubeb_data_callback data_callback,
                  cubeb_state_callback state_callback, void* user_ptr) override {
    return cubeb_stream_init(context, stream, stream_name, input_device, input_params,
                             output_device, output_params, latency_frames, data_callback,
                             state_callback, user_ptr);
  }
  int stream_start(cubeb_stream* stream) override { return cubeb_stream_start(stream); }
  int stream_stop(cubeb_stream* stream) override { return cubeb_stream_stop(stream); }
  void stream_destroy(cubeb_stream* stream) override { cubeb_stream_destroy(stream); }
  int stream_get_latency(cubeb_stream* stream, std::uint32_t* latency_frames) override {
    return cubeb_stream_get_latency(stream, latency_frames);
  }
  int stream_register_device_changed_callback(cubeb_stream* stream,
                                              cubeb_device_changed_callback callback) override {
    return cubeb_stream_register_device_changed_callback(stream, callback);
  }
  std::unique_ptr<ServerWatch> watch_server(const std::string& backend_id) override {
    if (backend_id != "pulse") return nullptr;
    return connect_pulse_server_watch();
  }
};

}  // namespace

CubebApi& CubebApi::system() {
  static SystemCubeb api;
  return api;
}

const char* cubeb_error_name(int code) {
  switch (code) {
    case CUBEB_ERROR_INVALID_FORMAT: return "InvalidFormat";
    case CUBEB_ERROR_INVALID_PARAMETER: return "InvalidParameter";
    case CUBEB_ERROR_NOT_SUPPORTED: return "NotSupported";
    case CUBEB_ERROR_DEVICE_UNAVAILABLE: return "DeviceUnavailable";
    default: return "Error";
  }
}

}  // namespace kelvra::audio
