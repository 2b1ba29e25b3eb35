#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio-routing/audio_routing.h"
#include "audio-routing/device_lists.h"
#include "audio/capture_chunk.h"
#include "audio/playback_queue.h"
#include "base/channel.h"
#include "base/result.h"
#include "base/watch.h"
#include "app/venue/venue_state.h"

namespace kelvra::app::venue {

// One open stream of a venue run; dropping it closes the stream.
class VenueStream {
 public:
  virtual ~VenueStream() = default;
  virtual std::string label() const = 0;
  // The stream reached a final state (stopped, error, device gone).
  virtual bool has_stopped() const = 0;
  // Output streams: samples taken from the playback queue so far.
  virtual std::uint64_t played_frames() const = 0;
  virtual std::uint32_t rate() const = 0;
  // Output streams: frames between the queue and the speaker. Blocks.
  virtual Result<std::uint32_t> output_latency() const = 0;
};
// Shared only so that a blocking query can outlive a run that was abandoned.
using VenueStreamPtr = std::shared_ptr<VenueStream>;

// The audio devices as a venue run reaches them. Every call blocks until
// the audio control thread answers.
class VenueDeviceLayer {
 public:
  virtual ~VenueDeviceLayer() = default;
  virtual Result<std::vector<audio_routing::DeviceEntry>> list_inputs() = 0;
  virtual Result<std::vector<audio_routing::DeviceEntry>> list_outputs() = 0;
  virtual Result<VenueStreamPtr> open_input(const audio_routing::DevicePreference& choice,
                                            Sender<audio::CaptureChunk> sink) = 0;
  virtual Result<VenueStreamPtr> open_output(const std::string& device_id,
                                             std::shared_ptr<audio::PlaybackQueue> queue) = 0;
  // Asks the sound server whether it still answers; one that does not
  // stops every open stream. Nothing to ask where no server is behind.
  virtual Status check_server() { return {}; }
};

// The physical devices of `routing`, whose referenced objects must outlive the layer.
std::shared_ptr<VenueDeviceLayer> routed_venue_devices(audio_routing::AudioRouting routing);

// An output's speaker id and the queue it plays.
using VenueOutputDevice = std::pair<std::string, std::shared_ptr<audio::PlaybackQueue>>;

struct OpenedVenueDevices {
  VenueStreamPtr input;
  std::vector<VenueStreamPtr> outputs;  // in output order
};

// The input choice (a device id, else the choice's text as a device label) and every output's
// speaker are listed, and no speaker serves two outputs; else the text
// (venue_device_failure_text, or a failed listing's device cause).
std::optional<std::string> check_venue_devices(VenueDeviceLayer& devices, const audio_routing::DevicePreference& input,
                                               const std::vector<VenueOutputDevice>& outputs);

// Checks, then opens the input into `sink` and every output, each only
// while run `generation` is current and `stop` is false ("session
// superseded" otherwise). On any failure what was opened is closed again.
Result<OpenedVenueDevices, std::string> open_venue_devices(VenueDeviceLayer& devices, const audio_routing::DevicePreference& input,
                                                           const std::vector<VenueOutputDevice>& outputs,
                                                           Sender<audio::CaptureChunk> sink,
                                                           const VenueShares& shares, std::uint64_t generation,
                                                           const WatchReceiver<bool>& stop);

}  // namespace kelvra::app::venue
