#include "audio/cubeb_api.h"

#include <dlfcn.h>
#include <pulse/stream.h>

#include "audio/pulse_server_watch.h"

// Every stream is opened with CUBEB_STREAM_PREF_DISABLE_DEVICE_SWITCHING, but
// the library's pulse backend does not pass that on, so a server with stream
// rescue on (the default) moves a stream whose device went away to the
// default device and it goes on playing or recording there. These take the
// library's calls (it links libpulse directly, so the program's own
// definitions come first) and open every stream unmovable: the server fails
// it instead, and the stream reports Error. Where the library loads libpulse
// by itself these are never called; the server watch still marks such a
// stream DeviceChanged, a moment after the move.
extern "C" int pa_stream_connect_playback(pa_stream* stream, const char* device, const pa_buffer_attr* attributes,
                                          pa_stream_flags_t flags, const pa_cvolume* volume, pa_stream* sync) {
  using Connect = int (*)(pa_stream*, const char*, const pa_buffer_attr*, pa_stream_flags_t, const pa_cvolume*,
                          pa_stream*);
  static const auto next = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "pa_stream_connect_playback"));
  return next(stream, device, attributes, static_cast<pa_stream_flags_t>(flags | PA_STREAM_DONT_MOVE), volume, sync);
}

extern "C" int pa_stream_connect_record(pa_stream* stream, const char* device, const pa_buffer_attr* attributes,
                                        pa_stream_flags_t flags) {
  using Connect = int (*)(pa_stream*, const char*, const pa_buffer_attr*, pa_stream_flags_t);
  static const auto next = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "pa_stream_connect_record"));
  return next(stream, device, attributes, static_cast<pa_stream_flags_t>(flags | PA_STREAM_DONT_MOVE));
}

// The library's pulse backend asserts that the sign of the latency is
// positive before it looks at whether the query failed, and a failed query
// (a stream that has just failed, or whose timing is not known yet) leaves
// the sign unset: it would end the program at random.
extern "C" int pa_stream_get_latency(pa_stream* stream, pa_usec_t* latency, int* negative) {
  using Query = int (*)(pa_stream*, pa_usec_t*, int*);
  static const auto next = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "pa_stream_get_latency"));
  if (negative != nullptr) *negative = 0;
  return next(stream, latency, negative);
}

namespace kelvra::audio {

namespace {

class SystemCubeb final : public CubebApi {
 public:
  int init(cubeb** context, const char* context_name, const char* backend_name) override {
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
