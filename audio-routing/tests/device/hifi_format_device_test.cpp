/*
 * Checks the Hi-Fi Cable's format setup against a running sound server. Each test loads a null
 * sink "listen" with a remap source "listen_output" on its monitor, then either runs
 * configure_hifi_format or drives the format control directly. The cable driver and the format
 * control work through the same client, and results are judged by reading the server's state back.
 * On PulseAudio, changed module indices are the sign of a reload. PipeWire differs in indices,
 * sample formats and escapes, so several expectations branch on it.
 */
#include "audio-routing/hifi_format.h"

#include <gtest/gtest.h>

#include "platform/linux/pulse_cable_driver.h"
#include "platform/linux/pulse_endpoint_format_control.h"
#include "platform/linux/pulse_module_arguments.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/pulse/test_cable.h"
#include "testing/result_assertions.h"

namespace kelvra::audio_routing {
namespace {

using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::ScopedPulseServer;
using kelvra::testing::ScratchSink;
using kelvra::testing::TestCable;

// Keeps the order in which the server lists its modules, so two snapshots compare equal only if
// they hold the same indices in the same order.
std::vector<std::uint32_t> module_indices(const platform::PulseServerState& state) {
  std::vector<std::uint32_t> indices;
  for (const auto& module : state.modules) indices.push_back(module.index);
  return indices;
}

// The literal stands for Hi-Fi "Cable" 'In\put' with a single backslash, so both kinds of quote
// and an escape character have to survive the module argument.
const std::string description = "Hi-Fi \"Cable\" 'In\\put'";

// A daemon of the test's own with VB-CABLE and a Hi-Fi Cable at the rate
// each test asks for.
class HifiFormatOnOwnDaemon : public ::testing::Test {
 protected:
  // The fixture's members are built before SetUp runs, so the daemon, the anchor sink and the
  // speak cable already exist here. A fatal failure in SetUp keeps the test body from running on a
  // half-built setup.
  void SetUp() override {
    ASSERT_TRUE(daemon.running()) << daemon.log();
    ASSERT_TRUE(daemon.pin_defaults(anchor));
    ASSERT_TRUE(speak.loaded()) << speak.log();
  }

  // Hi-Fi Cable "listen" with a remap source "listen_output" on its
  // monitor; the description holds quotes and a backslash, to come back
  // unchanged from a reload.
  void load_listen_cable(unsigned rate) {
    // The description goes through quoted_property_value because the whole property list is itself
    // placed between double quotes in the sink_properties argument below.
    const std::string properties = "device.description=" + platform::quoted_property_value(description) +
                                   " kelvra.cable.hwid=" + std::string(hifi_cable_hardware_id);
    ASSERT_TRUE(client
                    .load_module("module-null-sink", "sink_name=listen rate=" + std::to_string(rate) +
                                                         " channels=2 sink_properties=\"" + properties + "\"")
                    .ok());
    // The remap source names listen.monitor as its master, and that monitor exists only once the
    // null sink is loaded, so the order of the two loads matters.
    ASSERT_TRUE(client
                    .load_module("module-remap-source",
                                 "source_name=listen_output master=listen.monitor source_properties=\"kelvra.cable.hwid=" +
                                     std::string(hifi_cable_hardware_id) + "\"")
                    .ok());
  }

  // Members are built from the top down and destroyed from the bottom up. The daemon comes first
  // because the members below take its server address, and it has to outlive them.
  PrivatePulseDaemon daemon{{.cables = false}};
  ScratchSink anchor{"Anchor", 48000, 2, daemon.server()};
  TestCable speak{daemon.server(),
                  {.sink_name = "speak", .hardware_id = std::string(vb_cable_hardware_id), .speaker = true}};
  // Declared ahead of the controllers, so it is in place before they can open anything and goes
  // away only after them.
  ScopedPulseServer aim{daemon.server()};
  AudioControllerRegistry controllers{[] { return audio::spawn_audio_controller(); }};
  WindowsRouteRegistry routes;
  platform::PulseClient client{daemon.server()};
  platform::PulseCableDriver cables{client};
  platform::PulseEndpointFormatControl formats{client};
  AudioRouting routing{controllers, routes, cables};
};

TEST_F(HifiFormatOnOwnDaemon, A44100CableIsReloadedAtStereo48k) {
  load_listen_cable(44100);
  const auto before = value_of(client.read_state());
  auto configured = configure_hifi_format(routing, formats);
  ASSERT_TRUE(configured.ok()) << configured.error().user_text;
  EXPECT_EQ(configured->hifi_cable, CableStatus::of(CableStatusKind::Ready));
  EXPECT_EQ(configured->routes.listen_render_id, "listen");
  EXPECT_EQ(configured->routes.listen_capture_id, "listen_output");

  const auto after = value_of(client.read_state());
  // PipeWire's service gives a new module the index of the one unloaded.
  if (!testing::on_pipewire()) {
    // PulseAudio gives a newly loaded module a fresh index, so a differing list is the evidence
    // that the module was replaced and not merely reported at another rate.
    EXPECT_NE(module_indices(after), module_indices(before));
  }
  // As loaded: PipeWire keeps the argument's escapes in the description.
  const auto description_before = [&] {
    for (const auto& sink : before.sinks) {
      if (sink.name == "listen") return sink.properties.at("device.description");
    }
    // Reached only when the first snapshot holds no sink named listen; an empty text then stands
    // in for its description.
    return std::string();
  }();
  if (!testing::on_pipewire()) {
    EXPECT_EQ(description_before, description);
  }
  for (const auto& sink : after.sinks) {
    if (sink.name != "listen") continue;
    EXPECT_EQ(sink.rate_hz, 48000u);
    EXPECT_EQ(sink.properties.at("device.description"), description_before);
    EXPECT_EQ(sink.properties.at("kelvra.cable.hwid"), hifi_cable_hardware_id);
  }
  for (const auto& source : after.sources) {
    if (source.name == "listen_output") {
      EXPECT_EQ(source.rate_hz, 48000u);
    }
  }
}

TEST_F(HifiFormatOnOwnDaemon, ACableAt48kIsLeftAlone) {
  load_listen_cable(48000);
  const auto before = value_of(client.read_state());
  auto configured = configure_hifi_format(routing, formats);
  ASSERT_TRUE(configured.ok()) << configured.error().user_text;
  EXPECT_EQ(configured->hifi_cable, CableStatus::of(CableStatusKind::Ready));
  EXPECT_EQ(module_indices(value_of(client.read_state())), module_indices(before));
}

TEST_F(HifiFormatOnOwnDaemon, FormatsReadAndSetThroughTheServer) {
  load_listen_cable(44100);
  // Two channels of 32-bit samples at 48000 Hz. It is also what PipeWire is expected to report for
  // a 48 kHz node, whatever format was asked for.
  const platform::WaveFormat float_48k = platform::WaveFormat::plain(platform::wave_format_ieee_float, 2, 48000, 32);
  // PipeWire's service reports every node as float32le.
  const std::uint16_t as_loaded = testing::on_pipewire() ? platform::wave_format_ieee_float : platform::wave_format_pcm;
  // load_listen_cable names a rate but no sample format, so PulseAudio's 16-bit default appears
  // here, against 32-bit float on PipeWire.
  EXPECT_EQ(value_of(formats.device_format("listen")),
            platform::WaveFormat::plain(as_loaded, 2, 44100, testing::on_pipewire() ? 32 : 16));
  EXPECT_TRUE(formats.supports_exclusive("listen_output", float_48k));
  // The monitor of the other cable's sink is turned down here, and set_device_format refuses it
  // too at the end of the test.
  EXPECT_FALSE(formats.supports_exclusive("speak.monitor", float_48k));
  // The source is changed before its sink, so that the later reload of the sink can be seen to
  // leave the source's format in place.
  ASSERT_TRUE(formats.set_device_format("listen_output", float_48k, float_48k).ok());
  EXPECT_EQ(value_of(formats.device_format("listen_output")), float_48k);
  EXPECT_EQ(value_of(formats.mix_format("listen_output")), float_48k);
  // The capture end keeps its new format when the sink under it is reloaded.
  const platform::WaveFormat pcm24_48k = platform::WaveFormat::plain(platform::wave_format_pcm, 2, 48000, 24);
  ASSERT_TRUE(formats.set_device_format("listen", pcm24_48k, pcm24_48k).ok());
  // The 24-bit request reads back as 24-bit PCM on PulseAudio. On PipeWire the same request shows
  // only in the rate, 44100 having become 48000, with the samples still float.
  EXPECT_EQ(value_of(formats.device_format("listen")), testing::on_pipewire() ? float_48k : pcm24_48k);
  EXPECT_EQ(value_of(formats.device_format("listen_output")), float_48k);

  // An endpoint name the server does not know comes back as a failed result carrying PulseAudio's
  // own text for it, not as an empty format.
  auto missing = formats.device_format("nowhere");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().user_text, "No such entity");
  EXPECT_FALSE(formats.set_device_format("speak.monitor", pcm24_48k, pcm24_48k).ok());
}

}  // namespace
}  // namespace kelvra::audio_routing
