#pragma once

// The routing context over in-memory parts: the fake audio library behind a
// controller registry of its own, a fake device tree and a route registry.

#include <string>

#include "audio-routing/audio_routing.h"
#include "audio/tests/fake_cubeb.h"
#include "platform/fake/fake_cable_driver.h"

namespace kelvra::audio_routing::testing {

using audio::testing::FakeCubeb;

struct FakeRouting {
  FakeCubeb cubeb;
  FakeEnvironment environment;
  AudioControllerRegistry controllers{[this] { return audio::spawn_audio_controller(cubeb, environment); }};
  WindowsRouteRegistry routes;
  platform::FakeCableDriver cables;
  AudioRouting routing{controllers, routes, cables};

  // A cable in the tree and its endpoints in the audio library: render
  // `name`, monitor `name.monitor` and capture `name_output`, as the sound
  // server has them.
  void add_cable(const std::string& name, const std::string& hardware_id, std::uint32_t render_rate = 48000,
                 std::uint32_t capture_rate = 48000, bool speaker = true) {
    cables.add_cable({.sink_name = name, .hardware_id = hardware_id, .speaker = speaker});
    cubeb.outputs.push_back({.id = name, .name = "Cable " + name, .default_rate = render_rate});
    cubeb.inputs.push_back({.id = name + ".monitor", .name = "Monitor of " + name, .default_rate = render_rate});
    cubeb.inputs.push_back({.id = name + "_output", .name = "Cable " + name + " Output", .default_rate = capture_rate});
  }
};

}  // namespace kelvra::audio_routing::testing
