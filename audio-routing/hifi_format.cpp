/*
 * Brings both ends of the listen cable to 48 kHz stereo and checks the result, or tries to put the
 * earlier formats back. Both entry points go through configure, which detects the cable, skips the
 * setting when the formats are already right, and otherwise saves them, picks one that both ends
 * accept and applies it. Every successful path has run real streams for a moment. Ids and saved
 * formats share one order, render then capture, and the restoring code relies on it.
 */
#include "audio-routing/hifi_format.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "audio/audio_controller.h"
#include "audio/playback_queue.h"

namespace kelvra::audio_routing {
namespace {

using namespace std::chrono_literals;
using platform::EndpointFormatControl;
using platform::WaveFormat;

constexpr auto settle_after_set = 250ms;
constexpr auto engine_run_time = 100ms;

// Render (index 0), then capture (index 1).
using EndpointIds = std::array<std::string, 2>;

struct EndpointFormats {
  WaveFormat device_format;
  WaveFormat mix_format;
};

Failure<Error> refused(std::string_view text) { return fail(ErrorKind::Refused, std::string(text)); }

// Only the user text changes; the kind and detail of the original error are kept for the caller.
Failure<Error> prefixed(std::string_view prefix, const Error& error) {
  return fail(error.kind, fmt::format("{}{}", prefix, error.user_text), error.detail);
}

Result<WaveFormat> read_device_format(EndpointFormatControl& formats, const std::string& id) {
  auto format = formats.device_format(id);
  if (!format) return prefixed("Read audio format: ", format.error());
  return format;
}

Result<WaveFormat> read_mix_format(EndpointFormatControl& formats, const std::string& id) {
  auto format = formats.mix_format(id);
  if (!format) return prefixed("Read audio format: ", format.error());
  return format;
}

// Stops at the first failed read, so a returned list has one entry per id and can be indexed like
// `ids`.
Result<std::vector<EndpointFormats>> read_endpoint_formats(EndpointFormatControl& formats, const EndpointIds& ids) {
  std::vector<EndpointFormats> saved;
  for (const std::string& id : ids) {
    auto device = read_device_format(formats, id);
    if (!device) return fail(device.error());
    auto mix = read_mix_format(formats, id);
    if (!mix) return fail(mix.error());
    saved.push_back({std::move(device).value(), std::move(mix).value()});
  }
  return saved;
}

// Rejects a wrong record but does not prove that the ends are listed: with neither present it
// returns true. Both callers therefore also require the cable's status to be Ready.
bool listed_at_stereo_48k(const WindowsCableDetection& detection) {
  for (const audio::AudioDevice& record : detection.endpoints) {
    if (record.id != detection.routes.listen_render_id && record.id != detection.routes.listen_capture_id) continue;
    if (record.rate != 48000 || record.channels != 2) return false;
  }
  return true;
}

// Both ends through the audio controller, at the mix format the server
// reports, for a moment: the sound server really runs them that way.
Status check_audio_engine(const AudioRouting& routing, EndpointFormatControl& formats, const EndpointIds& ids) {
  // Both mix formats are checked before a stream is opened, so a wrong rate is refused without
  // touching the devices.
  for (const std::string& id : ids) {
    auto mix = formats.mix_format(id);
    if (!mix) return fail(mix.error());
    if (!mix->is_stereo_48k()) return refused(engine_format_text);
  }
  auto controller = routing.controllers.controller();
  if (!controller) return fail(controller.error());
  // The queue is new and the capture callback discards its chunks; what counts is whether the
  // streams open and keep running. Both handles stay in scope through the sleep, so the two
  // directions are tested together.
  auto render = audio::open_output_stream(*controller, audio::DeviceSelector::by_id(ids[0]),
                                          audio::new_playback_queue(48000), audio::StreamJob::CableCheck);
  if (!render) return prefixed("Open audio stream: ", render.error());
  auto capture = audio::open_input_stream(*controller, audio::DeviceSelector::by_id(ids[1]), [](audio::CaptureChunk) {},
                                          audio::StreamJob::CableCheck);
  if (!capture) return prefixed("Open audio stream: ", capture.error());
  std::this_thread::sleep_for(engine_run_time);
  // A stream that opened can still stop soon afterwards, which shows only after the sleep.
  for (const audio::StreamHandle* stream : {&*render, &*capture}) {
    if (audio::stream_has_stopped(*stream)) {
      return fail(ErrorKind::Io, fmt::format("Start audio stream: stream {} stopped", stream->device().id));
    }
  }
  return {};
}

Result<WindowsCableDetection> verify_hifi_format(const AudioRouting& routing, EndpointFormatControl& formats,
                                                 const EndpointIds& ids) {
  for (const std::string& id : ids) {
    auto device = read_device_format(formats, id);
    if (!device) return fail(device.error());
    if (!device->is_stereo_48k()) return refused(readback_mismatch_text);
  }
  if (auto engine = check_audio_engine(routing, formats, ids); !engine) return fail(engine.error());
  // Detection is repeated because the earlier result predates the change. The ids must still be
  // the pair that was checked, so a cable replaced in the meantime is not reported as configured.
  auto detection = detect_windows_cables(routing.cables, routing.controllers);
  if (!detection) return detection;
  if (detection->routes.listen_render_id != ids[0] || detection->routes.listen_capture_id != ids[1] ||
      detection->hifi_cable.kind != CableStatusKind::Ready || !listed_at_stereo_48k(*detection)) {
    return refused(hifi_changed_text);
  }
  return detection;
}

// Puts the saved formats back and proves it by reading them again; the
// failure text, if any.
std::optional<std::string> restore_endpoint(EndpointFormatControl& formats, const std::string& id,
                                            const EndpointFormats& saved) {
  if (auto set = formats.set_device_format(id, saved.device_format, saved.mix_format); !set) {
    return "Set audio format: " + set.error().user_text;
  }
  auto device = read_device_format(formats, id);
  if (!device) return device.error().user_text;
  auto mix = read_mix_format(formats, id);
  if (!mix) return mix.error().user_text;
  // A set that reported success still counts as a failed restoration when either format reads back
  // differently.
  if (*device != saved.device_format || *mix != saved.mix_format) return std::string(restored_readback_differs_text);
  return std::nullopt;
}

// Restores endpoints `from` down to 0 and returns `error` with a note for
// each one that could not be restored.
Failure<Error> restore_down_from(EndpointFormatControl& formats, const EndpointIds& ids,
                                 const std::vector<EndpointFormats>& saved, std::size_t from, Error error) {
  // The test comes before the decrement, so the unsigned index never wraps inside the body: `from`
  // 1 visits 1 and then 0, and `from` 0 visits only 0.
  for (std::size_t j = from + 1; j-- > 0;) {
    // A failure here does not end the loop, so the other endpoint still gets its attempt. The
    // original error keeps its kind, and the notes are appended to its text.
    if (auto failed = restore_endpoint(formats, ids[j], saved[j])) {
      error.user_text += fmt::format("; restoration failed for endpoint {}: {}", j, *failed);
    }
  }
  return fail(std::move(error));
}

Result<WindowsCableDetection> apply_hifi_format(const AudioRouting& routing, EndpointFormatControl& formats,
                                                const EndpointIds& ids, const WaveFormat& chosen,
                                                const std::vector<EndpointFormats>& saved) {
  for (std::size_t index = 0; index < ids.size(); ++index) {
    // The device format is common to both ends, while each end keeps its own saved mix format,
    // moved to 48 kHz.
    auto set = formats.set_device_format(ids[index], chosen, saved[index].mix_format.at_48k());
    if (!set) {
      // The endpoint whose set failed is restored too, in case the call changed something before
      // failing. A failure at index 1 restores 1 and then 0.
      return restore_down_from(formats, ids, saved, index,
                               make_error(set.error().kind, "Set audio format: " + set.error().user_text));
    }
  }
  // One wait covers both ends, before verification reads the formats back, opens streams and
  // detects the cable again.
  std::this_thread::sleep_for(settle_after_set);
  auto verified = verify_hifi_format(routing, formats, ids);
  if (!verified) return restore_down_from(formats, ids, saved, ids.size() - 1, std::move(verified).error());
  return verified;
}

Result<WindowsCableDetection> configure(const AudioRouting& routing, EndpointFormatControl& formats,
                                        const WindowsAudioRoutes* expected) {
  auto detection = detect_windows_cables(routing.cables, routing.controllers);
  if (!detection) return detection;
  const WindowsAudioRoutes& detected = detection->routes;
  // Compared before the check for empty ids, so when an expected cable has vanished the caller
  // hears that the selection changed, not that the cable is not ready.
  if (expected != nullptr && (expected->listen_render_id != detected.listen_render_id ||
                              expected->listen_capture_id != detected.listen_capture_id)) {
    return refused(selected_hifi_changed_text);
  }
  if (detected.listen_render_id.empty() || detected.listen_capture_id.empty()) return refused(hifi_not_ready_text);
  const EndpointIds ids{detected.listen_render_id, detected.listen_capture_id};

  // Nothing is set on this path, so an engine failure is returned as it is, with nothing to
  // restore.
  if (detection->hifi_cable.kind == CableStatusKind::Ready && listed_at_stereo_48k(*detection)) {
    if (auto engine = check_audio_engine(routing, formats, ids); !engine) return fail(engine.error());
    return detection;
  }

  auto saved = read_endpoint_formats(formats, ids);
  if (!saved) return fail(saved.error());
  // Channel counts are not converted: an end that is not stereo is refused before either endpoint
  // is changed.
  for (const EndpointFormats& endpoint : *saved) {
    if (endpoint.device_format.channels() != 2 || endpoint.mix_format.channels() != 2) {
      return refused(hifi_not_stereo_text);
    }
  }
  const bool already_there = std::all_of(saved->begin(), saved->end(), [](const EndpointFormats& endpoint) {
    return endpoint.device_format.is_stereo_48k() && endpoint.mix_format.is_stereo_48k();
  });
  // The formats are right although the first detection did not confirm it, so verification detects
  // again. No format has been set, so a failure needs no restoration.
  if (already_there) return verify_hifi_format(routing, formats, ids);

  // The render end's own device format at 48 kHz is tried first, then the plain formats in their
  // listed order.
  std::vector<WaveFormat> candidates{saved->front().device_format.at_48k()};
  for (const WaveFormat& plain : stereo_48k_candidates()) candidates.push_back(plain);
  const auto chosen = std::find_if(candidates.begin(), candidates.end(), [&](const WaveFormat& candidate) {
    // One format is set on both ends, so both must accept it. If the capture end alone rejects the
    // first candidate, 16-bit PCM is tried next.
    return formats.supports_exclusive(ids[0], candidate) && formats.supports_exclusive(ids[1], candidate);
  });
  if (chosen == candidates.end()) return refused(no_common_format_text);
  return apply_hifi_format(routing, formats, ids, *chosen, *saved);
}

}  // namespace

std::array<WaveFormat, 3> stereo_48k_candidates() {
  // The order is the order of preference: 24 bits is reached only when an end rejects 16, and 32
  // only when 24 is rejected as well.
  return {WaveFormat::plain(platform::wave_format_pcm, 2, 48000, 16),
          WaveFormat::plain(platform::wave_format_pcm, 2, 48000, 24),
          WaveFormat::plain(platform::wave_format_pcm, 2, 48000, 32)};
}

Result<WindowsCableDetection> configure_hifi_format(const AudioRouting& routing, EndpointFormatControl& formats) {
  // Null means that whichever listen cable detection finds is accepted.
  return configure(routing, formats, nullptr);
}

Result<WindowsCableDetection> configure_hifi_format_for(const AudioRouting& routing, EndpointFormatControl& formats,
                                                        const WindowsAudioRoutes& expected) {
  // The pointer is used only during this call, so the caller's routes need not outlive it.
  return configure(routing, formats, &expected);
}

}  // namespace kelvra::audio_routing
