/*
 * Passes the program's audio calls on to cubeb, mostly unchanged. Context and stream creation run
 * inside a LibraryPulseCalls scope, which marks the pulse objects made there as the library's and
 * reports the output connected. That output is remembered by its cubeb stream from a successful
 * stream_init until stream_destroy, so that drop_server_queue can reach libpulse directly without
 * a cubeb call.
 */
#include <cubeb/cubeb.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "audio/cubeb_api.h"
#include "audio/cubeb_pulse_fixes/cubeb_pulse_fixes.h"
#include "audio/pulse_server_watch.h"
#include "audio/server_watch.h"

namespace kelvra::audio {

namespace {

class SystemCubeb final : public CubebApi {
 public:
  // The watch made in the condition is only a probe: it is destroyed again before the library
  // starts, and a failed one returns with `*context` unwritten.
  int init(cubeb** context, const char* context_name, const char* backend_name) override {
    // Asked for by name, the pulse backend or none: without a server the
    // library would go on to its other backends, and ALSA's opens the
    // default device (whose plugin may start a sound server of its own).
    if (backend_name != nullptr && std::string_view(backend_name) == "pulse" && !connect_pulse_server_watch()) {
      return CUBEB_ERROR;
    }
    // Has to live across cubeb_init, since only a threaded loop made inside the scope counts as
    // the library's.
    LibraryPulseCalls library;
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
  int stream_init(cubeb* context, cubeb_stream** stream, const char* stream_name, const char* restore_key,
                  cubeb_devid input_device, cubeb_stream_params* input_params,
                  cubeb_devid output_device, cubeb_stream_params* output_params,
                  std::uint32_t latency_frames, cubeb_data_callback data_callback,
                  cubeb_state_callback state_callback, void* user_ptr) override {
    // The library makes its context again here after a failure.
    LibraryPulseCalls library(restore_key);
    const int made = cubeb_stream_init(context, stream, stream_name, input_device, input_params,
                                       output_device, output_params, latency_frames, data_callback,
                                       state_callback, user_ptr);
    // A capture-only stream has no output to remember, and a backend that connects no pulse output
    // leaves output_made() null; neither gets an entry.
    if (made == CUBEB_OK && output_params != nullptr && library.output_made() != nullptr) {
      std::lock_guard lock(outputs_mutex_);
      outputs_[*stream] = library.output_made();
    }
    return made;
  }
  int stream_start(cubeb_stream* stream) override { return cubeb_stream_start(stream); }
  int stream_stop(cubeb_stream* stream) override { return cubeb_stream_stop(stream); }
  void stream_destroy(cubeb_stream* stream) override {
    {
      // Forgotten before the library frees it: afterwards a new stream could get the same address,
      // and a late erase would remove that stream's entry.
      std::lock_guard lock(outputs_mutex_);
      outputs_.erase(stream);
    }
    cubeb_stream_destroy(stream);
  }
  // Does nothing for a stream without an entry. The lock covers only the lookup, so the caller
  // must keep the stream from being destroyed until this returns.
  void drop_server_queue(cubeb_stream* stream) override {
    pa_stream* output = nullptr;
    {
      std::lock_guard lock(outputs_mutex_);
      const auto found = outputs_.find(stream);
      if (found != outputs_.end()) output = found->second;
    }
    if (output != nullptr) drop_library_output_queue(output);
  }
  int stream_get_latency(cubeb_stream* stream, std::uint32_t* latency_frames) override {
    return cubeb_stream_get_latency(stream, latency_frames);
  }
  int stream_register_device_changed_callback(cubeb_stream* stream,
                                              cubeb_device_changed_callback callback) override {
    return cubeb_stream_register_device_changed_callback(stream, callback);
  }
  std::unique_ptr<ServerWatch> watch_server(const std::string& backend_id, std::stop_token quit) override {
    // Null therefore means either a backend that has no watch or a pulse server that could not be
    // reached.
    if (backend_id != "pulse") return nullptr;
    return connect_pulse_server_watch(std::move(quit));
  }

 private:
  // The library's pulse streams of its outputs. The library's calls come
  // from each context's own call thread, drop_server_queue from the control
  // thread.
  std::mutex outputs_mutex_;
  // The pointers are borrowed; the library owns both streams.
  std::unordered_map<cubeb_stream*, pa_stream*> outputs_;
};

}  // namespace

// One instance for the whole process, made on the first call, so outputs_ spans the streams of all
// its contexts.
CubebApi& CubebApi::system() {
  static SystemCubeb api;
  return api;
}


}  // namespace kelvra::audio
