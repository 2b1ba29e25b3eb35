#pragma once

#include <memory>

#include "audio-routing/audio_controller_registry.h"
#include "audio-routing/route_registry.h"
#include "audio/device_changes.h"
#include "platform/cable_driver.h"

namespace kelvra::audio_routing {

// What the routing operations reach: the audio controller, the routes in
// force and the device tree. The program builds one over the process-wide
// registries and the system's cable driver; tests build their own. Every
// referenced object must outlive the calls made with it.
struct AudioRouting {
  AudioControllerRegistry& controllers;
  WindowsRouteRegistry& routes;
  platform::CableDriver& cables;
  // When the server's device changes are heard, the followers and catalogs
  // list devices only after one; without it they list on every pass.
  std::shared_ptr<const audio::DeviceChanges> device_changes{};
};

}  // namespace kelvra::audio_routing
