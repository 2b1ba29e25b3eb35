/*
 * Checks what the device pickers and meeting labels show for the devices of a shared PulseAudio
 * daemon. The microphone choices and the catalog are gathered through one routing object, while
 * the labels get their routes as an argument. The last test follows the whole path: a gathered
 * catalog is copied into a route state, saved preferences are resolved to row indexes, and the
 * state is applied to a fake window. Only the route registry and the window are changed, so the
 * daemon stays usable for other tests.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "app/devices/device_catalog.h"
#include "app/devices/device_labels.h"
#include "app/listen/listen_sources.h"
#include "app/workers/audio_catalog.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/fake_capture/fake_capture_program.h"
#include "testing/pulse/private_pulse.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::devices {
namespace {

using kelvra::testing::FakeCaptureProgram;
using kelvra::testing::FakeMainWindow;

// The shared daemon of the "pulse" fixture, read only; the routes in force
// are this test's own.
struct PickersOnTheFixture : ::testing::Test {
  // In order: the speak cable's render and capture ends, then the listen cable's. The registry
  // below starts without them, and a test that needs them there installs them itself.
  const audio_routing::WindowsAudioRoutes fixture_cables{"kelvra_speak_cable", "kelvra_speak_cable_output",
                                                         "kelvra_listen_cable", "kelvra_listen_cable_output"};
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  audio_routing::AudioRouting routing{audio_routing::process_audio_controllers(), routes, cables};
};

TEST_F(PickersOnTheFixture, MicrophonesAreOffThenThePhysicalInputs) {
  auto choices = workers::input_device_choices(routing);
  ASSERT_TRUE(choices.ok()) << choices.error().user_text;
  ASSERT_FALSE(choices->empty());
  // Off holds index 0, so a real device always has an index above 0; the catalog test below relies
  // on this.
  EXPECT_EQ(choices->front(), workers::InputChoice(workers::InputOff{}));
  EXPECT_NE(std::find(choices->begin(), choices->end(), workers::InputChoice(workers::InputDevice{"kelvra_test_mic", "Test Microphone"})),
            choices->end());
  // Neither end of a cable, nor a cable's monitor, is a microphone.
  for (const workers::InputChoice& choice : *choices) {
    const std::string key = audio_routing::device_preference_text(workers::input_choice_preference(choice));
    // A device's key is "uid:" plus its id, so one prefix covers a whole cable:
    // `uid:kelvra_speak_cable` also matches the keys of its `_output` end and its `.monitor`.
    // `uid:kelvra_test_mic` matches neither prefix.
    EXPECT_FALSE(key.starts_with("uid:kelvra_speak_cable") || key.starts_with("uid:kelvra_listen_cable")) << key;
  }
}

TEST_F(PickersOnTheFixture, MeetingLabelsNameTheCableEnds) {
  FakeMainWindow window;
  // The fourth argument says whether the meeting bus is the source, and the last one picks English
  // over Chinese. The listen cable is present here, yet the speaker label ignores it while the
  // fourth argument is false.
  devices::apply_meeting_device_labels(window, routing.controllers, fixture_cables, false, false);
  EXPECT_EQ(window.state().meeting_mic_label, "CABLE Output (VB-Audio Virtual Cable)");
  // The other side is not taken from the meeting bus: the user's headphones stay.
  EXPECT_EQ(window.state().meeting_speaker_label, "你的耳机 · 在 Kelvra 中采集会议应用");
  devices::apply_meeting_device_labels(window, routing.controllers, fixture_cables, false, true);
  EXPECT_EQ(window.state().meeting_speaker_label, "Your headphones · capture meeting app in Kelvra");

  constexpr bool meeting_bus = true;
  devices::apply_meeting_device_labels(window, routing.controllers, fixture_cables, meeting_bus, false);
  EXPECT_EQ(window.state().meeting_speaker_label, "Hi-Fi Cable Input (VB-Audio Hi-Fi Cable)");

  // The speak ids match no device and the listen ids are empty. The microphone label then reports
  // a disconnected device, while the speaker label falls back to the headphones text although the
  // meeting bus is chosen.
  const audio_routing::WindowsAudioRoutes unplugged{"gone_render", "gone_capture", "", ""};
  devices::apply_meeting_device_labels(window, routing.controllers, unplugged, meeting_bus, true);
  // Named by what it is: the endpoint id is internal.
  EXPECT_EQ(window.state().meeting_mic_label, "Device disconnected · Virtual microphone");
  EXPECT_EQ(window.state().meeting_speaker_label, "Your headphones · capture meeting app in Kelvra");
}

TEST_F(PickersOnTheFixture, AGatheredCatalogReachesTheWindow) {
  ASSERT_TRUE(routes.install(fixture_cables).ok());
  FakeCaptureProgram program(KELVRA_FAKE_CAPTURE);
  program.prints(R"([{"id":"pid:77","label":"Meet","exe":"/opt/meet","start_time":5,"active":true}])");
  auto catalog = workers::gather_audio_catalog(routing, {program.path(), ::getpid()});
  ASSERT_TRUE(catalog.ok()) << catalog.error().user_text;
  // The fields run start time, program, label, process id, unlike the order in the JSON above.
  const listen::ListenApp meet{5, "/opt/meet", "Meet", 77};
  EXPECT_EQ(catalog->sources, (std::vector<listen::ListenSource>{listen::ListenOff{}, listen::ListenMeetingBus{}, listen::ListenSystem{}, meet}));
  ASSERT_TRUE(catalog->default_input_id.has_value());

  devices::AudioRouteState state;
  state.microphone_rows = catalog->inputs;
  // "default" names no device, so it is resolved through the catalog's default input id to that
  // device's row.
  state.selected_microphone = workers::input_device_index(state.microphone_rows, audio_routing::device_preference_from_text("default"), catalog->default_input_id);
  state.source_rows = catalog->sources;
  // The saved text holds only the program's path, not its process id, so it still finds the app
  // under a new pid. Here it gives row 3, after off, the meeting bus and the system sound.
  state.selected_source = listen::listen_source_index(state.source_rows, store::listen_source_from_text("app:/opt/meet"));
  state.output_rows = devices::build_output_device_rows(catalog->outputs, std::nullopt);
  // The rows must be built before this lookup. No output has the id `gone`, and the window is
  // expected to show it as an extra last row, selected and marked as disconnected.
  state.selected_output = device_row_index(state.output_rows, audio_routing::device_preference_from_text("uid:gone"));
  state.meeting_bus_present = true;
  FakeMainWindow window;
  apply_device_catalog(window, state);

  const api::TextList& microphones = window.state().microphone_rows;
  // These bounds come first because the index is used on catalog->inputs below, and row 0 is Off,
  // on which std::get<InputDevice> would throw.
  ASSERT_GT(window.state().microphone_index, 0);
  ASSERT_LT(window.state().microphone_index, static_cast<int>(microphones.size()));
  EXPECT_EQ(std::get<workers::InputDevice>(catalog->inputs[window.state().microphone_index]).id, *catalog->default_input_id);
  EXPECT_NE(std::find(microphones.begin(), microphones.end(), "Test Microphone"), microphones.end());
  EXPECT_EQ(window.state().source_options, (api::TextList{"关闭", "会议扬声器 · Hi-Fi Cable（推荐）",
                                                          "系统声音（所有应用）", "Meet (77)"}));
  EXPECT_EQ(window.state().source_index, 3);
  EXPECT_EQ(window.state().output_devices.back(), "设备未连接 · gone");
  // The index counts from 0, so with four rows shown the disconnected one would be selected as 3.
  EXPECT_EQ(window.state().output_index, static_cast<int>(window.state().output_devices.size()) - 1);
}

}  // namespace
}  // namespace kelvra::app::devices
