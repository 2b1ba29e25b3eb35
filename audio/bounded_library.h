#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <unordered_map>

#include "audio/cubeb_api.h"
#include "base/build_slowness.h"

namespace kelvra::audio {

class CallThread;

// How long the control thread waits for the library within one job: 2 s,
// longer in a sanitizer build, whose own slowness would otherwise read as a
// hung server.
inline constexpr std::chrono::seconds library_call_deadline{2 * build_slowness};

// The library waits on its server without a limit of its own (libpulse gives
// up after 30 s), so every call that may talk to the server runs on a thread
// that belongs to its context ("kelvra-audio-call"), and the audio control
// thread waits for it only until the deadline of the job at hand. A call
// that outlives it is left to finish there: the context is stuck from then
// on, every later call on it fails at once without reaching the library,
// and what the late call made is released on that thread once it returns.
// Calls that only read what the library already holds run directly.
// Once `quit` is requested (the program's quit) a call is waited for only
// a moment (200 ms): one that has not returned by then is left as one past
// its deadline.
class BoundedLibrary final : public CubebApi {
 public:
  explicit BoundedLibrary(CubebApi& library, std::stop_token quit = {});
  ~BoundedLibrary() override;
  BoundedLibrary(const BoundedLibrary&) = delete;
  BoundedLibrary& operator=(const BoundedLibrary&) = delete;

  // For the calls from now on; set by the control thread before each job.
  void set_deadline(std::chrono::steady_clock::time_point deadline);

  // Runs `release` with the library on the context's thread after whatever
  // it is busy with, waiting at most until the deadline; the thread ends
  // afterwards. For a context the control thread gives up, with everything
  // still in it.
  void retire(cubeb* context, std::function<void(CubebApi&)> release);

  bool stuck(cubeb* context) override;
  bool stuck(cubeb_stream* stream) override;
  void after_late_call(cubeb_stream* stream, std::function<void(CubebApi&)> release) override;
  // Directly: it does not wait for the server, and the call thread may be stuck.
  void drop_server_queue(cubeb_stream* stream) override { library_.drop_server_queue(stream); }

  int init(cubeb** context, const char* context_name, const char* backend_name) override;
  void destroy(cubeb* context) override;
  const char* get_backend_id(cubeb* context) override;
  int enumerate_devices(cubeb* context, cubeb_device_type type, cubeb_device_collection* collection) override;
  int device_collection_destroy(cubeb* context, cubeb_device_collection* collection) override;
  int get_preferred_sample_rate(cubeb* context, std::uint32_t* rate) override;
  int get_min_latency(cubeb* context, cubeb_stream_params* params, std::uint32_t* latency_frames) override;
  int stream_init(cubeb* context, cubeb_stream** stream, const char* stream_name, const char* restore_key,
                  cubeb_devid input_device, cubeb_stream_params* input_params, cubeb_devid output_device, cubeb_stream_params* output_params,
                  std::uint32_t latency_frames, cubeb_data_callback data_callback,
                  cubeb_state_callback state_callback, void* user_ptr) override;
  int stream_start(cubeb_stream* stream) override;
  int stream_stop(cubeb_stream* stream) override;
  void stream_destroy(cubeb_stream* stream) override;
  int stream_get_latency(cubeb_stream* stream, std::uint32_t* latency_frames) override;
  int stream_register_device_changed_callback(cubeb_stream* stream, cubeb_device_changed_callback callback) override;
  std::unique_ptr<ServerWatch> watch_server(const std::string& backend_id, std::stop_token quit) override;

 private:
  std::shared_ptr<CallThread> thread_of(cubeb* context);
  std::shared_ptr<CallThread> thread_of(cubeb_stream* stream);
  void end_thread(cubeb* context);

  CubebApi& library_;
  std::stop_token quit_;
  std::chrono::steady_clock::time_point deadline_;
  std::unordered_map<cubeb*, std::shared_ptr<CallThread>> threads_;
  std::unordered_map<cubeb_stream*, cubeb*> stream_contexts_;
};

}  // namespace kelvra::audio
