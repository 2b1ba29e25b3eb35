/*
 * Turns the cable ids in the configured routes into device records found in listings of the inputs
 * and outputs. The resolvers only search the vectors they are given, so one pair of listings can
 * serve both cables. The two functions that take an AudioRouting run the whole path themselves:
 * copy the routes in force, list both directions, then resolve one cable. Each step hands on the
 * first failure, so later steps work only on values that exist.
 */
#include "audio-routing/route_endpoints.h"

#include <fmt/format.h>

#include "audio-routing/routing_failure_texts.h"

namespace kelvra::audio_routing {
namespace {

using audio::AudioDevice;
using audio::StreamDirection;

// The two lists come from separate calls, one after the other, so a device that comes or goes in
// between can show in only one of them.
struct Listings {
  std::vector<AudioDevice> inputs;
  std::vector<AudioDevice> outputs;
};

Result<Listings> list_both(AudioControllerRegistry& controllers) {
  // The flag picks the direction: true lists inputs, false outputs. When the inputs fail, the
  // outputs are not listed at all.
  auto inputs = list_devices_for(controllers, true);
  if (!inputs) return fail(inputs.error());
  auto outputs = list_devices_for(controllers, false);
  if (!outputs) return fail(outputs.error());
  return Listings{std::move(inputs).value(), std::move(outputs).value()};
}

// The common part of both cables. The render id is looked up among the outputs and the capture id
// among the inputs; swapping the two vectors would make every lookup fail on direction.
Result<CablePairEndpoints> resolve_pair(const WindowsAudioRoutes& routes, const std::string& render_id,
                                        const std::string& capture_id, const char* not_configured,
                                        const std::vector<AudioDevice>& inputs,
                                        const std::vector<AudioDevice>& outputs) {
  // The check is given the whole route set, not just the pair asked for.
  if (auto valid = validate_windows_routes(routes); !valid) return fail(valid.error());
  // Tested before the lookup, so that a cable nobody configured is reported as such and not as a
  // device that is not connected.
  if (render_id.empty()) return fail(ErrorKind::NotSupported, not_configured);
  auto render = find_route_endpoint(outputs, render_id, StreamDirection::Output);
  if (!render) return fail(render.error());
  auto capture = find_route_endpoint(inputs, capture_id, StreamDirection::Input);
  if (!capture) return fail(capture.error());
  return CablePairEndpoints{std::move(render).value(), std::move(capture).value()};
}

}  // namespace

Result<AudioDevice> find_route_endpoint(const std::vector<AudioDevice>& records, std::string_view id,
                                        StreamDirection direction) {
  // Points into `records`, which stays unchanged during the scan; the caller gets a copy of the
  // record.
  const AudioDevice* found = nullptr;
  for (const AudioDevice& record : records) {
    // The id is compared exactly, case included. The direction must match too, so an input that
    // shares an output's id is no match.
    if (record.id != id || record.direction != direction) continue;
    // The endpoint id is for the log: the window names no internal id.
    if (found != nullptr) {
      return fail(ErrorKind::InvalidInput, std::string(device_id_shared_text),
                  fmt::format("configured {} endpoint {} is ambiguous", audio::direction_name(direction), id));
    }
    // The scan goes on after a match, since only a second one shows that the id is ambiguous. With
    // two outputs called "vb", the first is kept here and the second fails with InvalidInput.
    found = &record;
  }
  if (found == nullptr) {
    return fail(ErrorKind::NotSupported, std::string(device_not_connected_text),
                fmt::format("configured {} endpoint {} is unavailable", audio::direction_name(direction), id));
  }
  return *found;
}

Result<CablePairEndpoints> resolve_speak_endpoints(const WindowsAudioRoutes& routes,
                                                   const std::vector<AudioDevice>& inputs,
                                                   const std::vector<AudioDevice>& outputs) {
  return resolve_pair(routes, routes.speak_render_id, routes.speak_capture_id, "Windows Speak cable is not configured",
                      inputs, outputs);
}

Result<CablePairEndpoints> resolve_listen_endpoints(const WindowsAudioRoutes& routes,
                                                    const std::vector<AudioDevice>& inputs,
                                                    const std::vector<AudioDevice>& outputs) {
  return resolve_pair(routes, routes.listen_render_id, routes.listen_capture_id,
                      "Windows Listen cable is not configured", inputs, outputs);
}

Result<RouteEndpoints> resolve_route_endpoints(const WindowsAudioRoutes& routes,
                                               const std::vector<AudioDevice>& inputs,
                                               const std::vector<AudioDevice>& outputs) {
  auto speak = resolve_speak_endpoints(routes, inputs, outputs);
  if (!speak) return fail(speak.error());
  auto listen = resolve_listen_endpoints(routes, inputs, outputs);
  if (!listen) return fail(listen.error());
  return RouteEndpoints{std::move(speak).value(), std::move(listen).value()};
}

bool meeting_bus_available(const AudioRouting& routing) {
  auto routes = routing.routes.current();
  // With no routes in force the answer is false before anything is listed.
  if (!routes) return false;
  auto listed = list_both(routing.controllers);
  return listed && resolve_listen_endpoints(*routes, listed->inputs, listed->outputs).ok();
}

Result<audio::StreamHandle> open_speak_cable_output(const AudioRouting& routing,
                                                    std::shared_ptr<audio::PlaybackQueue> queue) {
  auto routes = routing.routes.current();
  if (!routes) return fail(routes.error());
  auto listed = list_both(routing.controllers);
  if (!listed) return fail(listed.error());
  // Only Speak is looked up, so a Listen endpoint missing from the listings does not stop the
  // feed.
  auto speak = resolve_speak_endpoints(*routes, listed->inputs, listed->outputs);
  if (!speak) return fail(speak.error());
  auto controller = routing.controllers.controller();
  if (!controller) return fail(controller.error());
  // The stream is opened by the id of the record just found, in a step separate from the listing.
  // The queue is handed over here and not used again.
  return audio::open_output_stream(*controller, audio::DeviceSelector::by_id(speak->render.id), std::move(queue),
                                   audio::StreamJob::MeetingFeed);
}

}  // namespace kelvra::audio_routing
