#pragma once

#include "audio-routing/audio_controller_registry.h"
#include "audio-routing/route_registry.h"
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
};

}  // namespace kelvra::audio_routing
