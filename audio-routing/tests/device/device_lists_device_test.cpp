/*
 * Checks which devices users are offered on a real sound server, and that chosen ones open.
 * Cables, their monitors and the ends of installed routes must stay out of the lists, and
 * selecting such a device by its id must fail as well. The first tests share the fixture daemon
 * and vary only the routes in their own registry; the last starts a private daemon with no
 * microphone.
 */
#include "audio-routing/device_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio-routing/device_streams.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/pulse/test_cable.h"
#include "testing/result_assertions.h"

namespace kelvra::audio_routing {
namespace {

using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::ScopedPulseServer;
using kelvra::testing::ScratchSink;
using kelvra::testing::TestCable;

bool lists(const std::vector<DeviceEntry>& entries, const std::string& id) {
  return std::any_of(entries.begin(), entries.end(), [&](const DeviceEntry& entry) { return entry.id == id; });
}

// The shared daemon, read only; this process's own routes.
class DeviceListsOnTheFixture : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so routes installed in one test do not
  // show in the next.
  WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  AudioRouting routing{process_audio_controllers(), routes, cables};
};

TEST_F(DeviceListsOnTheFixture, TheMicrophoneIsListedTheCablesAreNot) {
  const auto inputs = list_input_devices(routing);
  const auto outputs = list_output_devices(routing);
  ASSERT_TRUE(inputs.ok()) << inputs.error().user_text;
  ASSERT_TRUE(outputs.ok()) << outputs.error().user_text;
  EXPECT_TRUE(lists(*inputs, "kelvra_test_mic"));
  // Both lists are checked for all six ids, including the monitors, which a server offers as
  // inputs.
  for (const char* cable_endpoint :
       {"kelvra_speak_cable", "kelvra_speak_cable.monitor", "kelvra_speak_cable_output", "kelvra_listen_cable",
        "kelvra_listen_cable.monitor", "kelvra_listen_cable_output"}) {
    EXPECT_FALSE(lists(*inputs, cable_endpoint)) << cable_endpoint;
    EXPECT_FALSE(lists(*outputs, cable_endpoint)) << cable_endpoint;
  }
}

TEST_F(DeviceListsOnTheFixture, ARouteEndpointLeavesTheListsWhileInstalled) {
  ScratchSink sink("Desk Speaker", 48000, 2);
  ASSERT_TRUE(sink.loaded());
  // Shows that the sink is listed to begin with; otherwise its absence after the install would
  // prove nothing.
  ASSERT_TRUE(lists(value_of(list_output_devices(routing)), sink.name()));

  // Two ordinary devices serve as the Speak pair, so what hides them is being named in a route and
  // not looking like a cable.
  ASSERT_TRUE(routes.install({sink.name(), "kelvra_test_mic", "", ""}).ok());
  EXPECT_FALSE(lists(value_of(list_output_devices(routing)), sink.name()));
  EXPECT_FALSE(lists(value_of(list_input_devices(routing)), "kelvra_test_mic"));
  // A preference saved earlier may still name the device, so resolving has to refuse it too, and
  // does not fall back to another output.
  EXPECT_EQ(error_of(resolve_listen_output(routing, audio_routing::DevicePreference::id(sink.name()))).user_text,
            "selected physical output unavailable: " + sink.name());

  // Clearing the routes brings the device back at once, in the list as well as for selection.
  ASSERT_TRUE(routes.install({}).ok());
  EXPECT_TRUE(lists(value_of(list_output_devices(routing)), sink.name()));
  EXPECT_EQ(value_of(resolve_listen_output(routing, audio_routing::DevicePreference::id(sink.name()))).id, sink.name());
}

TEST_F(DeviceListsOnTheFixture, TheSpeakInputDeliversTheMicrophonesSquareWave) {
  auto channel = make_channel<audio::CaptureChunk>(128);
  // Starts at 3, the same number that is passed as the generation when the input is opened.
  auto target = std::make_shared<std::atomic<std::uint64_t>>(3);
  auto input = open_speak_input(routing, audio_routing::device_preference_from_text("uid:kelvra_test_mic"), channel.sender, target, 3);
  ASSERT_TRUE(input.ok()) << input.error().user_text;
  EXPECT_EQ(input->device().id, "kelvra_test_mic");

  // The feeder may stutter while the daemon starts under load: wait for
  // 200 ms of uninterrupted square wave (+-8192 of 16 bits).
  const auto square = [](const audio::CaptureChunk& chunk) {
    // A peak of 8192 out of 32768 is 0.25 as a float. Taking the absolute value first accepts both
    // halves of the wave, so a sample of -0.25 passes and silence does not.
    return std::all_of(chunk.samples.begin(), chunk.samples.end(),
                       [](float sample) { return std::abs(std::abs(sample) - 0.25f) < 0.01f; });
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int in_a_row = 0;
  // Ten chunks in a row make up the 200 ms, so 20 ms each. A single chunk that is off sets the
  // count back to zero.
  while (in_a_row < 10) {
    // Needed beside the receive timeout: chunks that keep arriving without the right wave would
    // otherwise loop forever.
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no steady square wave";
    auto received = channel.receiver.receive_for(std::chrono::seconds(30));
    // Stops the test before the value is read, as a timeout or a closed channel delivers none.
    ASSERT_EQ(received.status, ReceiveStatus::Received);
    // Each chunk carries the generation and the very target pointer given at opening, which lets a
    // receiver recognise chunks from an earlier one.
    EXPECT_EQ(received.value->generation, 3u);
    EXPECT_EQ(received.value->target, target);
    in_a_row = square(*received.value) ? in_a_row + 1 : 0;
  }
}

TEST(DeviceListsWithCablesOnly, NeitherListsACableAndNoMonitorIsAMicrophone) {
  PrivatePulseDaemon daemon({.cables = false});
  ASSERT_TRUE(daemon.running()) << daemon.log();
  ScopedPulseServer aim(daemon.server());
  TestCable speak(daemon.server(), {.sink_name = "speak",
                                    .hardware_id = "VBAudioVACWDM",
                                    .description = "CABLE Input (VB-Audio Virtual Cable)",
                                    .speaker = true});
  // Its description does not mention a cable, so it cannot be left out by label as the Speak cable
  // could.
  TestCable listen(daemon.server(), {.sink_name = "listen", .hardware_id = "VBAudioHFVAIO", .description = "Meeting"});
  ASSERT_TRUE(speak.loaded() && listen.loaded()) << speak.log() << listen.log();
  // With the last microphone gone the server's default source is a sink's
  // monitor.
  ScratchSink headphones("Headphones", 48000, 2, daemon.server());
  ASSERT_TRUE(daemon.pin_defaults(headphones));

  AudioControllerRegistry controllers([] { return audio::spawn_audio_controller(); });
  WindowsRouteRegistry routes;
  platform::PulseCableDriver cables(platform::PulseClient(daemon.server()));
  const AudioRouting routing{controllers, routes, cables};
  EXPECT_EQ(value_of(list_input_devices(routing)), std::vector<DeviceEntry>{});
  // The default source exists but is a monitor, so the answer is no device at all and not the
  // monitor's id.
  EXPECT_EQ(default_input_device_id(routing), std::nullopt);
  auto channel = make_channel<audio::CaptureChunk>(4);
  // Naming the monitor directly must not get around the list: it would record what the headphones
  // play.
  EXPECT_EQ(error_of(open_input_on_device(routing, audio_routing::DevicePreference::id(headphones.monitor()), channel.sender)).user_text,
            "speak input unavailable: " + headphones.monitor());
  const auto outputs = value_of(list_output_devices(routing));
  // Has to stop the test on a wrong size, since front() on an empty vector is undefined.
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs.front().id, headphones.name());
}

}  // namespace
}  // namespace kelvra::audio_routing
