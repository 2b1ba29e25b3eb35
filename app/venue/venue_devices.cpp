/*
 * Checks and opens the microphone and speakers of a venue run. RoutedDevices passes each request
 * to the audio routing and wraps the handles it gets in RoutedStream, so the run sees just the two
 * interfaces. Opening first compares the choices with the current device lists, then opens the
 * input and the outputs one by one, asking before each whether the run is still the current one.
 * Failures from the layer become the window's text here, in the check and open functions, not
 * inside the layer.
 */
#include "app/venue/venue_devices.h"

#include <algorithm>
#include <set>

#include "app/venue/venue_failures.h"
#include "audio-routing/device_streams.h"
#include "audio/audio_controller.h"

namespace kelvra::app::venue {
namespace {

// Owns the handle of one open stream, input or output alike. The state is asked of the handle at
// each call and nothing is cached.
class RoutedStream final : public VenueStream {
 public:
  explicit RoutedStream(audio::StreamHandle handle) : handle_(std::move(handle)) {}

  std::string label() const override { return handle_.device().label; }
  bool has_stopped() const override { return audio::stream_has_stopped(handle_); }
  std::uint64_t played_frames() const override { return handle_.status()->played_frames.load(); }
  std::uint32_t rate() const override { return handle_.rate(); }
  Result<std::uint32_t> output_latency() const override { return audio::stream_output_latency(handle_); }

 private:
  audio::StreamHandle handle_;
};

class RoutedDevices final : public VenueDeviceLayer {
 public:
  explicit RoutedDevices(audio_routing::AudioRouting routing) : routing_(routing) {}

  Result<std::vector<audio_routing::DeviceEntry>> list_inputs() override {
    return audio_routing::list_input_devices(routing_);
  }
  Result<std::vector<audio_routing::DeviceEntry>> list_outputs() override {
    return audio_routing::list_output_devices(routing_);
  }
  Result<VenueStreamPtr> open_input(const audio_routing::DevicePreference& choice,
                                    Sender<audio::CaptureChunk> sink) override {
    // The sink is handed over for good: after a failed open the caller has to supply a new one to
    // try again.
    auto opened = audio_routing::open_input_on_device(routing_, choice, std::move(sink));
    if (!opened.ok()) return fail(std::move(opened).error());
    return VenueStreamPtr(std::make_shared<RoutedStream>(std::move(opened).value()));
  }
  Result<VenueStreamPtr> open_output(const std::string& device_id,
                                     std::shared_ptr<audio::PlaybackQueue> queue) override {
    auto opened = audio_routing::open_output_on_device(routing_, device_id, std::move(queue));
    if (!opened.ok()) return fail(std::move(opened).error());
    return VenueStreamPtr(std::make_shared<RoutedStream>(std::move(opened).value()));
  }
  Status check_server() override {
    // The controller is fetched at each call instead of being kept. Failing to get one is itself
    // the answer, and the server is then not asked.
    auto controller = routing_.controllers.controller();
    if (!controller) return fail(std::move(controller).error());
    return audio::check_sound_server(*controller);
  }

 private:
  audio_routing::AudioRouting routing_;
};

// An id choice is compared by id alone, so another device with the same name does not match. Any
// other kind is compared by its text with the device's name, and the first device that carries it
// is enough.
bool matches_input(const audio_routing::DeviceEntry& device, const audio_routing::DevicePreference& choice) {
  if (choice.kind == audio_routing::DevicePreference::Kind::Id) return choice.names_id(device.id);
  return device.name == audio_routing::device_preference_text(choice);
}

// Both conditions are needed: the counter tells that another run has taken over, `stop` that this
// one is to end. With generation 4, a counter at 5 gives false even while `stop` is still false.
// The answer holds for the moment of the call, so it is asked again before each open.
bool run_is_current(const VenueShares& shares, std::uint64_t generation, const WatchReceiver<bool>& stop) {
  return shares.generation_counter->load() == generation && !stop.current();
}

}  // namespace

std::shared_ptr<VenueDeviceLayer> routed_venue_devices(audio_routing::AudioRouting routing) {
  return std::make_shared<RoutedDevices>(routing);
}

// Opens nothing and returns the first problem found: the input before the speakers, then the
// outputs in their order. An empty list of outputs passes once both listings succeed.
std::optional<std::string> check_venue_devices(VenueDeviceLayer& devices, const audio_routing::DevicePreference& input,
                                               const std::vector<VenueOutputDevice>& outputs) {
  auto inputs = devices.list_inputs();
  if (!inputs.ok()) return venue_device_layer_text(inputs.error().user_text);
  const bool input_listed = std::any_of(inputs->begin(), inputs->end(),
                                        [&](const auto& device) { return matches_input(device, input); });
  if (!input_listed) return std::string(venue_device_failure_text(VenueDeviceFailure::InputUnavailable));

  auto speakers = devices.list_outputs();
  if (!speakers.ok()) return venue_device_layer_text(speakers.error().user_text);
  std::set<std::string> seen;
  for (const VenueOutputDevice& output : outputs) {
    // A named reference: clang before 16 cannot capture a structured binding.
    const std::string& speaker = output.first;
    const bool listed = std::any_of(speakers->begin(), speakers->end(),
                                    [&](const auto& device) { return device.id == speaker; });
    if (!listed) return std::string(venue_device_failure_text(VenueDeviceFailure::SpeakerUnavailable));
    // The insert fails when an earlier output already took this speaker. With listed speakers A,
    // B, A, the third output is refused as shared. An unlisted speaker chosen twice is reported as
    // unavailable, since the listing is tested first.
    if (!seen.insert(speaker).second) return std::string(venue_device_failure_text(VenueDeviceFailure::SpeakerShared));
  }
  return std::nullopt;
}

Result<OpenedVenueDevices, std::string> open_venue_devices(VenueDeviceLayer& devices, const audio_routing::DevicePreference& input,
                                                           const std::vector<VenueOutputDevice>& outputs,
                                                           Sender<audio::CaptureChunk> sink,
                                                           const VenueShares& shares, std::uint64_t generation,
                                                           const WatchReceiver<bool>& stop) {
  if (auto failure = check_venue_devices(devices, input, outputs)) return fail(std::move(*failure));
  // Dropping `opened` on a failure closes what it holds.
  OpenedVenueDevices opened;
  // The two listings above block, so the run may have been superseded since the call began.
  if (!run_is_current(shares, generation, stop)) return fail(std::string("session superseded"));
  auto microphone = devices.open_input(input, std::move(sink));
  if (!microphone.ok()) return fail(venue_device_layer_text(microphone.error().user_text));
  opened.input = std::move(microphone).value();
  // Outputs are opened in the given order, so `opened.outputs[i]` plays the queue of `outputs[i]`.
  // Each open can block, which is why the run is checked again every time round; if the second of
  // three fails, the input and the first output are released on return.
  for (const auto& [speaker, queue] : outputs) {
    if (!run_is_current(shares, generation, stop)) return fail(std::string("session superseded"));
    auto output = devices.open_output(speaker, queue);
    if (!output.ok()) return fail(venue_device_layer_text(output.error().user_text));
    opened.outputs.push_back(std::move(output).value());
  }
  return opened;
}

}  // namespace kelvra::app::venue
