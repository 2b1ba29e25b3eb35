#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "audio/cubeb_api.h"
#include "audio/stream_callbacks.h"

namespace kelvra::audio::testing {

// An in-memory audio library: device lists and failures are set by the
// test, streams are recorded and their callbacks driven by hand.
class FakeCubeb final : public CubebApi {
 public:
  struct Device {
    std::optional<std::string> id = "dev";
    std::optional<std::string> name = "Device";
    cubeb_device_state state = CUBEB_DEVICE_STATE_ENABLED;
    std::uint32_t max_channels = 2;
    std::uint32_t default_rate = 48000;
    bool is_default = false;
    bool null_handle = false;
  };

  struct Stream {
    std::string name;
    std::string restore_key;  // empty: none
    cubeb_devid input_device = nullptr;
    cubeb_devid output_device = nullptr;
    std::optional<cubeb_stream_params> input_params;
    std::optional<cubeb_stream_params> output_params;
    std::uint32_t latency_frames = 0;
    cubeb_data_callback data_callback = nullptr;
    cubeb_state_callback state_callback = nullptr;
    cubeb_device_changed_callback device_changed_callback = nullptr;
    void* user = nullptr;
    // Written on the library's call threads, read by the test.
    std::atomic<bool> started = false;
    std::atomic<bool> stopped = false;
    std::atomic<bool> destroyed = false;
  };

  // Set before the controller uses them.
  std::vector<Device> inputs;
  std::vector<Device> outputs;
  std::string backend = "pulse";  // what the context reports, whatever was asked for
  int init_result = CUBEB_OK;
  int enumerate_result = CUBEB_OK;
  int preferred_rate_result = CUBEB_OK;
  std::uint32_t preferred_rate = 44100;
  std::optional<std::uint32_t> min_latency;  // none: the query fails
  int stream_init_result = CUBEB_OK;
  std::atomic<int> start_result = CUBEB_OK;  // a test may change it while streams run
  std::optional<std::uint32_t> stream_latency = 512;
  // Hand out server watches, as the pulse backend does.
  bool server_watch = false;
  // The server goes away while the next enumeration runs (which still
  // answers, with the devices set above).
  bool lose_server_while_enumerating = false;

  // Every stream ever created, in order.
  std::vector<std::shared_ptr<Stream>> streams() const;
  std::shared_ptr<Stream> last_stream() const;
  int live_streams() const;
  int open_collections() const;
  int enumerations(cubeb_device_type type) const;
  bool context_alive() const;
  int contexts_created() const;
  // The backend name the latest context was asked for ("" for none).
  std::string asked_backend() const;
  int latency_queries() const;
  // The streams the current watch follows, by stream id.
  std::vector<std::uint64_t> followed_streams() const;
  // The device a followed stream uses leaves the server, as the watch sees
  // it; false when the watch does not follow that stream.
  bool device_leaves(std::uint64_t stream_id);

  // The server goes away: every watch handed out so far has lost it (those
  // made later see a server that came back).
  void lose_server();
  // The server stops answering (frozen) or answers again; the watches see it.
  void silence_server(bool silent);
  // While held, an enumeration waits inside the library, as on a server that
  // does not answer, until released.
  void hold_enumerations(bool held);
  int enumerations_inside() const;  // how many have not returned yet

  // Calls the stream's callbacks as the library's threads would.
  long play(Stream& stream, float* output, long frames);
  long record(Stream& stream, const float* input, long frames);
  void report(Stream& stream, cubeb_state state);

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
  Stream& stream_of(cubeb_stream* stream);
  int list_devices(cubeb_device_type type, cubeb_device_collection* collection);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Stream>> streams_;
  int context_count_ = 0;
  int collections_ = 0;
  int input_enumerations_ = 0;
  int output_enumerations_ = 0;
  int contexts_created_ = 0;
  std::string asked_backend_;
  std::map<std::uint64_t, StateCallbackState> follow_targets_;
  int latency_queries_ = 0;
  int server_generation_ = 0;
  bool server_silent_ = false;
  std::vector<std::uint64_t> followed_;
  bool enumerations_held_ = false;
  int enumerations_inside_ = 0;
  std::condition_variable released_;

  class Watch;
};

}  // namespace kelvra::audio::testing
