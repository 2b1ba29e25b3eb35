#pragma once

#include <cubeb/cubeb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

namespace kelvra::audio {

class ServerWatch;

// The cubeb calls the audio control thread makes, behind one table so that
// tests can hand in device lists and failures a real server never produces.
// Each member has the contract of the cubeb function of the same name; all
// are called on the audio control thread only. stream_init also takes the
// stream's restore key: the sound server keeps one volume per key (null: the
// program's shared one).
class CubebApi {
 public:
  virtual ~CubebApi() = default;

  virtual int init(cubeb** context, const char* context_name, const char* backend_name) = 0;
  virtual void destroy(cubeb* context) = 0;
  virtual const char* get_backend_id(cubeb* context) = 0;
  virtual int enumerate_devices(cubeb* context, cubeb_device_type type,
                                cubeb_device_collection* collection) = 0;
  virtual int device_collection_destroy(cubeb* context, cubeb_device_collection* collection) = 0;
  virtual int get_preferred_sample_rate(cubeb* context, std::uint32_t* rate) = 0;
  virtual int get_min_latency(cubeb* context, cubeb_stream_params* params,
                              std::uint32_t* latency_frames) = 0;
  virtual int stream_init(cubeb* context, cubeb_stream** stream, const char* stream_name, const char* restore_key,
                          cubeb_devid input_device, cubeb_stream_params* input_params,
                          cubeb_devid output_device, cubeb_stream_params* output_params,
                          std::uint32_t latency_frames, cubeb_data_callback data_callback,
                          cubeb_state_callback state_callback, void* user_ptr) = 0;
  virtual int stream_start(cubeb_stream* stream) = 0;
  virtual int stream_stop(cubeb_stream* stream) = 0;
  virtual void stream_destroy(cubeb_stream* stream) = 0;
  virtual int stream_get_latency(cubeb_stream* stream, std::uint32_t* latency_frames) = 0;
  virtual int stream_register_device_changed_callback(cubeb_stream* stream,
                                                      cubeb_device_changed_callback callback) = 0;

  // True once a call on the context (or on the context of the stream)
  // outlived its deadline and may still be inside the library, which can
  // then still call the callbacks of any stream of that context.
  virtual bool stuck(cubeb* /*context*/) { return false; }
  virtual bool stuck(cubeb_stream* /*stream*/) { return false; }
  // Runs `release` with the library once the late call on the stream's
  // context has returned, on the thread that made it; at once where no call
  // is late. For a stream left behind in a stuck context.
  virtual void after_late_call(cubeb_stream* /*stream*/, std::function<void(CubebApi&)> release) { release(*this); }
  // Asks the server to stop the output and drop the audio it still holds,
  // and returns without waiting for an answer. For an output left behind on
  // a server that does not answer, whose audio would otherwise play when the
  // server wakes; not while a destroy of the stream may be under way.
  // Nothing where the backend has no such request.
  virtual void drop_server_queue(cubeb_stream* /*stream*/) {}

  // The watch on the sound server behind a context of `backend_id`, or
  // nothing where the backend has no server to watch or it cannot be reached.
  // Once `quit` is requested it waits for the server no more.
  virtual std::unique_ptr<ServerWatch> watch_server(const std::string& backend_id, std::stop_token quit) = 0;

  // The real library, with its libpulse fixes; defined in the target
  // kelvra_cubeb_pulse_fixes (audio/cubeb_pulse_fixes/cubeb_pulse_fixes.h),
  // which a program that calls it links.
  static CubebApi& system();
};

// From an output's data callback: the block it has just filled goes to the
// server at the stream's read position, replacing what is queued there,
// instead of after it. Applies to the library's next write on this thread
// only (the pulse backend writes each block right after its callback).
void write_next_block_at_read_index();
// For the library's libpulse fixes: whether the callback that ran last on
// this thread asked that, cleared by the call.
bool take_write_at_read_index_request();

// "Error", "InvalidFormat", "InvalidParameter", "NotSupported",
// "DeviceUnavailable"; any other code reads as "Error".
const char* cubeb_error_name(int code);

}  // namespace kelvra::audio
