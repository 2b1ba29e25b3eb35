/*
 * Opens the streams that connect queues, the speak monitor and capture channels to chosen devices.
 * Each opener gets the audio controller, passes its failure on, and hands a selector and a stream
 * job to the audio library. Playback goes straight to the open by id. Capture first matches the
 * preference against a fresh list of physical inputs, and without a match no stream is opened.
 */
#include "audio-routing/device_streams.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "audio-routing/device_lists.h"
#include "audio-routing/listing_failure_log.h"
#include "audio-routing/microphone_capture_sink.h"
#include "audio-routing/routing_failure_texts.h"
#include "audio/buffered_output.h"
#include "base/log.h"

namespace kelvra::audio_routing {

Result<audio::StreamHandle> open_playback_on_device(const AudioRouting& routing, const std::string& device_id,
                                                    std::shared_ptr<audio::PlaybackQueue> queue,
                                                    std::shared_ptr<audio::SpeakMonitor> monitor,
                                                    audio::StreamJob job) {
  auto controller = routing.controllers.controller();
  if (!controller) return fail(controller.error());
  // The id is not looked up in the output list here, so an id that no longer resolves comes back
  // as the open's failure.
  return audio::open_monitored_output_stream(*controller, audio::DeviceSelector::by_id(device_id), std::move(queue),
                                             std::move(monitor), job);
}

Result<audio::StreamHandle> open_output_on_device(const AudioRouting& routing, const std::string& device_id,
                                                  std::shared_ptr<audio::PlaybackQueue> queue) {
  // A venue opens up to 32 of these; the room does not hear 200 ms.
  constexpr std::chrono::milliseconds venue_output_buffer{200};
  auto controller = routing.controllers.controller();
  if (!controller) return fail(controller.error());
  return audio::open_buffered_output_stream(*controller, audio::DeviceSelector::by_id(device_id), std::move(queue),
                                            venue_output_buffer, audio::StreamJob::VenueOutput);
}

Result<audio::StreamHandle> open_speak_input(const AudioRouting& routing, const DevicePreference& preference,
                                             Sender<audio::CaptureChunk> sender, audio::CaptureTarget target,
                                             std::uint64_t generation, audio::StreamJob job) {
  auto listed = list_input_devices(routing);
  if (listed) {
    note_listing_success();
  } else {
    // The listing's own text goes only into this note. The search below then runs on an empty
    // list, so the caller gets the "unavailable" text instead.
    note_listing_failure(listed.error().user_text);
  }
  const std::vector<DeviceEntry> inputs = listed ? std::move(listed).value() : std::vector<DeviceEntry>{};

  std::optional<audio::DeviceSelector> selector;
  const bool by_id = preference.kind == DevicePreference::Kind::Id;
  // Ids are compared without their prefix: "uid:mic1" is sought as the id "mic1". A plain text
  // such as "USB Mic" is sought as a device name.
  const std::string wanted = by_id ? preference.value : device_preference_text(preference);
  if (by_id) {
    // Matching against the physical list keeps out what that list leaves out, such as this
    // program's virtual devices and sinks' monitors, even when a saved preference names one.
    if (std::any_of(inputs.begin(), inputs.end(), [&](const DeviceEntry& entry) { return entry.id == wanted; })) {
      selector = audio::DeviceSelector::by_id(wanted);
    }
  } else if (std::any_of(inputs.begin(), inputs.end(), [&](const DeviceEntry& entry) { return entry.name == wanted; })) {
    // The name itself is passed on, not the matched entry's id; the control thread resolves it
    // when the stream opens.
    selector = audio::DeviceSelector::by_name(wanted);
  }
  if (!selector) return fail(ErrorKind::NotSupported, std::string(speak_input_unavailable_text) + ": " + wanted);

  auto controller = routing.controllers.controller();
  if (!controller) return fail(controller.error());
  return audio::open_input_stream(*controller, std::move(*selector),
                                  MicrophoneCaptureSink{.sender = std::move(sender),
                                                        .target = std::move(target),
                                                        .generation = generation,
                                                        .dropped = 0},
                                  job);
}

Result<audio::StreamHandle> open_input_on_device(const AudioRouting& routing, const DevicePreference& preference,
                                                 Sender<audio::CaptureChunk> sender) {
  // Uses the same listing and matching as the speak input, so a missing room microphone fails with
  // the same text.
  return open_speak_input(routing, preference, std::move(sender), nullptr, 0, audio::StreamJob::VenueInput);
}

}  // namespace kelvra::audio_routing
