#include "audio/cubeb_pulse_fixes/cubeb_pulse_fixes.h"

#include <dlfcn.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/sample.h>
#include <pulse/stream.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "audio/cubeb_api.h"

namespace {

// libpulse's own definition of the function this one replaces.
template <class Function>
Function libpulse_definition(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// A caller's callback and its data, for a trampoline of ours to call.
template <class Callback>
struct PulseCallRecord {
  Callback callback;
  void* user;
};

// What the library made: its threaded loops (by their api), the contexts on
// them, and what the fixes remember of their streams. Never destroyed: the
// thread of a context left behind on a frozen server may still call in
// while the program exits.
struct LibraryObjects {
  std::mutex mutex;
  std::unordered_map<const pa_mainloop_api*, pa_threaded_mainloop*> loop_of_api;
  std::unordered_map<const pa_context*, pa_threaded_mainloop*> loop_of_context;
  // Streams opened without automatic timing updates, for their latency queries.
  std::unordered_map<const pa_stream*, pa_threaded_mainloop*> timed_on_request;
  // Outputs corked since they last ran.
  std::unordered_map<const pa_stream*, pa_threaded_mainloop*> stopped;
};
LibraryObjects& library_objects() {
  static auto* objects = new LibraryObjects;
  return *objects;
}

thread_local int library_scopes = 0;
// Set while this thread runs a library loop (pa_mainloop_run below): every
// stream whose callbacks it dispatches is then the library's.
thread_local const pa_mainloop* library_loop_of_this_thread = nullptr;
thread_local const char* restore_key_of_this_thread = nullptr;
thread_local pa_stream* output_made_on_this_thread = nullptr;

pa_threaded_mainloop* library_loop_of(const pa_context* context) {
  LibraryObjects& objects = library_objects();
  std::lock_guard lock(objects.mutex);
  const auto found = objects.loop_of_context.find(context);
  return found == objects.loop_of_context.end() ? nullptr : found->second;
}

pa_threaded_mainloop* library_loop_of(const pa_stream* stream) {
  return library_loop_of(pa_stream_get_context(stream));
}

// For the calls the library makes from its write callback, several times a
// block for every output: on the library's own loop thread the answer needs
// no lookup, so the audio path takes no process-wide lock.
bool is_library_stream(const pa_stream* stream) {
  return library_loop_of_this_thread != nullptr || library_loop_of(stream) != nullptr;
}

bool is_library_api(const pa_mainloop_api* api) {
  LibraryObjects& objects = library_objects();
  std::lock_guard lock(objects.mutex);
  return objects.loop_of_api.contains(api);
}

// `bytes` of the stream's audio cut down to whole frames; none when the
// stream's frame size is unknown.
std::size_t whole_frames(const pa_stream* stream, std::size_t bytes) {
  const auto* format = pa_stream_get_sample_spec(const_cast<pa_stream*>(stream));
  const std::size_t frame = format == nullptr ? 0 : pa_frame_size(format);
  return frame == 0 ? 0 : bytes - bytes % frame;
}

}  // namespace

namespace kelvra::audio {

LibraryPulseCalls::LibraryPulseCalls(const char* restore_key)
    : outer_key_(restore_key_of_this_thread), outer_output_(std::exchange(output_made_on_this_thread, nullptr)) {
  ++library_scopes;
  if (restore_key != nullptr) restore_key_of_this_thread = restore_key;
}

LibraryPulseCalls::~LibraryPulseCalls() {
  --library_scopes;
  restore_key_of_this_thread = outer_key_;
  output_made_on_this_thread = outer_output_;
}

pa_stream* LibraryPulseCalls::output_made() const { return output_made_on_this_thread; }

void drop_library_output_queue(pa_stream* stream) {
  pa_threaded_mainloop* loop = library_loop_of(stream);
  if (loop == nullptr || pa_threaded_mainloop_in_thread(loop) != 0) return;
  pa_threaded_mainloop_lock(loop);
  if (pa_stream_get_state(stream) == PA_STREAM_READY) {
    // Corked first: pipewire-pulse plays silence from the moment it reads
    // the cork, the flush then empties what it held.
    if (pa_operation* corked = pa_stream_cork(stream, 1, nullptr, nullptr)) pa_operation_unref(corked);
    if (pa_operation* flushed = pa_stream_flush(stream, nullptr, nullptr)) pa_operation_unref(flushed);
  }
  pa_threaded_mainloop_unlock(loop);
}

}  // namespace kelvra::audio

extern "C" pa_threaded_mainloop* pa_threaded_mainloop_new(void) {
  static const auto next = libpulse_definition<pa_threaded_mainloop* (*)()>("pa_threaded_mainloop_new");
  pa_threaded_mainloop* loop = next();
  if (loop == nullptr || library_scopes == 0) return loop;
  const pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
  LibraryObjects& objects = library_objects();
  std::lock_guard lock(objects.mutex);
  objects.loop_of_api[api] = loop;
  return loop;
}

// A loop that goes takes its contexts and streams out of the records, so
// none made later at the same address is taken for one of them.
extern "C" void pa_threaded_mainloop_free(pa_threaded_mainloop* loop) {
  static const auto next = libpulse_definition<void (*)(pa_threaded_mainloop*)>("pa_threaded_mainloop_free");
  {
    LibraryObjects& objects = library_objects();
    std::lock_guard lock(objects.mutex);
    auto of_loop = [loop](const auto& entry) { return entry.second == loop; };
    std::erase_if(objects.loop_of_api, of_loop);
    std::erase_if(objects.loop_of_context, of_loop);
    std::erase_if(objects.timed_on_request, of_loop);
    std::erase_if(objects.stopped, of_loop);
  }
  next(loop);
}

extern "C" pa_context* pa_context_new(pa_mainloop_api* api, const char* name) {
  static const auto next = libpulse_definition<pa_context* (*)(pa_mainloop_api*, const char*)>("pa_context_new");
  pa_context* context = next(api, name);
  if (context == nullptr) return context;
  LibraryObjects& objects = library_objects();
  std::lock_guard lock(objects.mutex);
  // A context at the address of one gone keeps nothing of it.
  const auto found = objects.loop_of_api.find(api);
  if (found == objects.loop_of_api.end()) {
    objects.loop_of_context.erase(context);
  } else {
    objects.loop_of_context[context] = found->second;
  }
  return context;
}

// The server's volume memory keys a stream by its role, else its
// application's id, else its application's name: every stream of the
// program would share one volume, and a user who turned their headphones
// down would find the meeting's feed as low after a restart. Each of the
// library's streams made under a restore key carries it as its own
// application id (PulseAudio's module-stream-restore and WirePlumber both
// read it; the mixer still shows the program's name and icon).
extern "C" pa_stream* pa_stream_new(pa_context* context, const char* name, const pa_sample_spec* format,
                                    const pa_channel_map* map) {
  using New = pa_stream* (*)(pa_context*, const char*, const pa_sample_spec*, const pa_channel_map*);
  static const auto next = libpulse_definition<New>("pa_stream_new");
  if (restore_key_of_this_thread == nullptr || library_loop_of(context) == nullptr) {
    return next(context, name, format, map);
  }
  pa_proplist* properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, restore_key_of_this_thread);
  pa_stream* stream = pa_stream_new_with_proplist(context, name, format, map, properties);
  pa_proplist_free(properties);
  return stream;
}

namespace {

// libpulse keeps a stream opened with automatic timing updates current by
// asking the server for its timing again and again: 10 ms after every cork,
// flush and write at the read position, then at doubling intervals up to
// 1.5 s. For a meeting's outputs, corked and resumed with every speech,
// that was a timer and an answer waking the library's thread ten times a
// second, for a figure the program reads only when it asks an output's
// latency. The library's streams are opened without them (and remembered
// with their loop), and a latency query asks the server once, first.
pa_stream_flags_t timing_on_request_flags(pa_stream* stream, pa_threaded_mainloop* loop, pa_stream_flags_t flags) {
  LibraryObjects& objects = library_objects();
  std::lock_guard lock(objects.mutex);
  objects.timed_on_request.erase(stream);
  if ((flags & PA_STREAM_AUTO_TIMING_UPDATE) == 0) return flags;
  objects.timed_on_request[stream] = loop;
  return static_cast<pa_stream_flags_t>(flags & ~PA_STREAM_AUTO_TIMING_UPDATE);
}

void forget_stream(const pa_stream* stream) {
  LibraryObjects& objects = library_objects();
  std::lock_guard lock(objects.mutex);
  objects.timed_on_request.erase(stream);
  objects.stopped.erase(stream);
}

pa_threaded_mainloop* loop_for_timing_of(const pa_stream* stream) {
  LibraryObjects& objects = library_objects();
  std::lock_guard lock(objects.mutex);
  const auto found = objects.timed_on_request.find(stream);
  return found == objects.timed_on_request.end() ? nullptr : found->second;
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

// Every stream is opened with CUBEB_STREAM_PREF_DISABLE_DEVICE_SWITCHING, but
// the library's pulse backend does not pass that on, so a server with stream
// rescue on (the default) moves a stream whose device went away to the
// default device and it goes on playing or recording there. The library's
// streams open unmovable: the server fails such a stream instead, and it
// reports Error.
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
  static const auto next = libpulse_definition<Connect>("pa_stream_connect_playback");
  pa_threaded_mainloop* loop = library_loop_of(stream);
  if (loop == nullptr) return next(stream, device, attributes, flags, volume, sync);
  std::optional<pa_buffer_attr> raised;
  if (attributes != nullptr && attributes->tlength != static_cast<std::uint32_t>(-1) &&
      attributes->minreq != static_cast<std::uint32_t>(-1)) {
    raised = *attributes;
    const auto third = static_cast<std::uint32_t>(whole_frames(stream, raised->tlength / 3));
    raised->minreq = std::max(raised->minreq, third);
  }
  const pa_stream_flags_t connected = timing_on_request_flags(stream, loop, flags);
  const int result = next(stream, device, raised ? &*raised : attributes,
                          static_cast<pa_stream_flags_t>(connected | PA_STREAM_DONT_MOVE), volume, sync);
  if (result != 0) {
    forget_stream(stream);
  } else if (library_scopes > 0) {
    output_made_on_this_thread = stream;
  }
  return result;
}

extern "C" int pa_stream_connect_record(pa_stream* stream, const char* device, const pa_buffer_attr* attributes,
                                        pa_stream_flags_t flags) {
  using Connect = int (*)(pa_stream*, const char*, const pa_buffer_attr*, pa_stream_flags_t);
  static const auto next = libpulse_definition<Connect>("pa_stream_connect_record");
  pa_threaded_mainloop* loop = library_loop_of(stream);
  if (loop == nullptr) return next(stream, device, attributes, flags);
  const pa_stream_flags_t connected = timing_on_request_flags(stream, loop, flags);
  const int result = next(stream, device, attributes, static_cast<pa_stream_flags_t>(connected | PA_STREAM_DONT_MOVE));
  if (result != 0) forget_stream(stream);
  return result;
}

// An output is paused (stopped, corked) only once everything it was given
// has played, so what the server still holds for it then is the silence
// the library wrote meanwhile, up to the stream's whole latency. Played
// first on resume, it would hold back the translated speech that woke the
// output by as much: a stream that was stopped is flushed as it starts
// again, and the server asks at once for audio that begins with the speech.
// A stream's first start (it was opened corked) keeps what was written.
extern "C" pa_operation* pa_stream_cork(pa_stream* stream, int cork, pa_stream_success_cb_t callback, void* user) {
  static const auto next = libpulse_definition<pa_operation* (*)(pa_stream*, int, pa_stream_success_cb_t, void*)>(
      "pa_stream_cork");
  pa_threaded_mainloop* loop = library_loop_of(stream);
  if (loop == nullptr) return next(stream, cork, callback, user);
  bool resumed = false;
  {
    LibraryObjects& objects = library_objects();
    std::lock_guard lock(objects.mutex);
    if (cork != 0) {
      objects.stopped[stream] = loop;
    } else {
      resumed = objects.stopped.erase(stream) != 0;
    }
  }
  if (resumed && pa_stream_get_state(stream) == PA_STREAM_READY) {
    if (pa_operation* flushed = pa_stream_flush(stream, nullptr, nullptr)) pa_operation_unref(flushed);
  }
  return next(stream, cork, callback, user);
}

extern "C" int pa_stream_disconnect(pa_stream* stream) {
  static const auto next = libpulse_definition<int (*)(pa_stream*)>("pa_stream_disconnect");
  forget_stream(stream);
  return next(stream);
}

// libpulse wakes its loop through a pipe whenever an event changes, also
// from the loop's own thread while it dispatches: several writes for each
// packet of every stream. A loop that is dispatching is not in poll and
// looks at its events again before it next polls, so such a wake-up of the
// library's loop is left out; other threads still wake it.
extern "C" int pa_mainloop_run(pa_mainloop* loop, int* retval) {
  static const auto next = libpulse_definition<int (*)(pa_mainloop*, int*)>("pa_mainloop_run");
  const pa_mainloop* library_loop = is_library_api(pa_mainloop_get_api(loop)) ? loop : nullptr;
  const pa_mainloop* outer = std::exchange(library_loop_of_this_thread, library_loop);
  const int result = next(loop, retval);
  library_loop_of_this_thread = outer;
  return result;
}

extern "C" void pa_mainloop_wakeup(pa_mainloop* loop) {
  static const auto next = libpulse_definition<void (*)(pa_mainloop*)>("pa_mainloop_wakeup");
  if (loop != nullptr && loop == library_loop_of_this_thread) return;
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
  static const auto next = libpulse_definition<int (*)(pa_stream*, pa_usec_t*, int*)>("pa_stream_get_latency");
  if (library_loop_of(stream) == nullptr) return next(stream, latency, negative);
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
// Never destroyed, as the library's objects.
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
  static const auto next = libpulse_definition<std::size_t (*)(const pa_stream*)>("pa_stream_writable_size");
  const std::size_t bytes = next(stream);
  if (!is_library_stream(stream)) return bytes;
  return bytes == static_cast<std::size_t>(-1) ? 0 : whole_frames(stream, bytes);
}

extern "C" int pa_stream_begin_write(pa_stream* stream, void** data, std::size_t* bytes) {
  static const auto next = libpulse_definition<int (*)(pa_stream*, void**, std::size_t*)>("pa_stream_begin_write");
  // Each block's callback comes after this: a request left from another
  // stream's callback is not carried over.
  static_cast<void>(kelvra::audio::take_write_at_read_index_request());
  const int result = next(stream, data, bytes);
  if (result == 0 && bytes != nullptr && is_library_stream(stream)) {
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
  static const auto next = libpulse_definition<Write>("pa_stream_write");
  if (kelvra::audio::take_write_at_read_index_request() && seek == PA_SEEK_RELATIVE && offset == 0 &&
      is_library_stream(stream)) {
    seek = PA_SEEK_RELATIVE_ON_READ;
  }
  return next(stream, data, bytes, free_data, offset, seek);
}

extern "C" void pa_stream_set_write_callback(pa_stream* stream, pa_stream_request_cb_t callback, void* user) {
  using Set = void (*)(pa_stream*, pa_stream_request_cb_t, void*);
  static const auto next = libpulse_definition<Set>("pa_stream_set_write_callback");
  const bool library = library_loop_of(stream) != nullptr;
  std::unique_ptr<WriteCall> previous;
  WriteCalls& calls = write_calls();
  std::lock_guard lock(calls.mutex);
  auto found = calls.by_stream.find(stream);
  if (found != calls.by_stream.end()) {
    previous = std::move(found->second);
    calls.by_stream.erase(found);
  }
  if (callback == nullptr || !library) {
    next(stream, callback, user);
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
// the control thread has long stopped waiting for. The library gets an info
// naming the defaults, and a subscription that counts as made.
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
  static const auto next = libpulse_definition<Send>("pa_context_get_server_info");
  if (callback == nullptr || library_loop_of(context) == nullptr) return next(context, callback, user);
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
  static const auto next = libpulse_definition<Send>("pa_context_subscribe");
  if (callback == nullptr || library_loop_of(context) == nullptr) return next(context, mask, callback, user);
  using Call = PulseCallRecord<pa_context_success_cb_t>;
  auto send = [mask](pa_context* to, pa_context_success_cb_t trampoline, void* record) {
    return next(to, mask, trampoline, record);
  };
  return send_wrapped(send, context, new Call{callback, user}, [](pa_context* from, int, void* record) {
    auto* call = static_cast<Call*>(record);
    call->callback(from, 1, call->user);
  });
}
