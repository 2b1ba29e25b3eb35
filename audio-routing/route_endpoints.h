#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "audio-routing/audio_routing.h"
#include "audio-routing/windows_audio_routes.h"
#include "audio/audio_controller.h"
#include "audio/audio_device.h"
#include "audio/playback_queue.h"
#include "base/result.h"

namespace kelvra::audio_routing {

// The two endpoints of one cable.
struct CablePairEndpoints {
  audio::AudioDevice render;   // an output
  audio::AudioDevice capture;  // an input
};

struct RouteEndpoints {
  CablePairEndpoints speak;
  CablePairEndpoints listen;
};

// The one record of that direction whose id is exactly `id`; fails with
// "configured {Input|Output} endpoint {id} is unavailable" or "... is
// ambiguous".
Result<audio::AudioDevice> find_route_endpoint(const std::vector<audio::AudioDevice>& records, std::string_view id,
                                               audio::StreamDirection direction);

// The configured cable's endpoints among the raw listings (no physical
// filter: the cables are not in the physical lists). Fails with the
// validation text, "Windows Speak cable is not configured" / "Windows
// Listen cable is not configured", or the lookup's text.
Result<CablePairEndpoints> resolve_speak_endpoints(const WindowsAudioRoutes& routes,
                                                   const std::vector<audio::AudioDevice>& inputs,
                                                   const std::vector<audio::AudioDevice>& outputs);
Result<CablePairEndpoints> resolve_listen_endpoints(const WindowsAudioRoutes& routes,
                                                    const std::vector<audio::AudioDevice>& inputs,
                                                    const std::vector<audio::AudioDevice>& outputs);
// Speak first, then Listen; the first failure.
Result<RouteEndpoints> resolve_route_endpoints(const WindowsAudioRoutes& routes,
                                               const std::vector<audio::AudioDevice>& inputs,
                                               const std::vector<audio::AudioDevice>& outputs);

// Whether the routes in force name a Listen cable whose endpoints are
// present; every failure gives false. Blocks for two listings.
bool meeting_bus_available(const AudioRouting& routing);

// Opens the Speak cable's render endpoint as an output fed from `queue`
// (no speak monitor). Fails with the routes', listing's, resolution's or
// controller's text. Blocks until the control thread has opened it.
Result<audio::StreamHandle> open_speak_cable_output(const AudioRouting& routing,
                                                    std::shared_ptr<audio::PlaybackQueue> queue);

}  // namespace kelvra::audio_routing
