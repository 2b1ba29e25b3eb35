#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/devices/catalog_drain.h"
#include "app/devices/device_health.h"
#include "app/meeting/meeting_start.h"
#include "app/devices/sound_server_check.h"
#include "app/store/settings_store.h"
#include "audio-routing/microphone_follower.h"
#include "audio-routing/virtual_mic_follower.h"
#include "audio/audio_controller.h"
#include "base/environment.h"
#include "base/log.h"
#include "engine/capture_sender.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/fake_capture/fake_capture_program.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/pulse/test_cable.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"
#include "testing/wait_until.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::devices {
namespace {

using kelvra::testing::wait_until;

// The catalog and device timers over the real catalog worker and followers
// on a daemon of the test's own (with the fixture's cables), run on the
// test's thread as the UI thread runs them. Listing requests are paced like
// the request timer's, so each is answered before the next replaces it.
class TimersOnOwnDaemon : public ::testing::Test {
 protected:
  static constexpr std::chrono::milliseconds request_pace{1000};

  TimersOnOwnDaemon() {
    capture.prints("[]");
    environment.set("APPDATA", folder.path().string());
    drain.meeting_running = meeting::meeting_actions(start).running;
  }
  void TearDown() override {
    health.microphone.reset();
    health.virtual_mic.reset();
    drain.microphone.reset();
    drain.catalog.reset();
  }

  // The workers, once the test has set the server's devices up.
  void start_workers() {
    auto catalog = workers::spawn_audio_catalog(
        [this] {
          return workers::gather_audio_catalog(routing, {capture.path(), 4242});
        },
        [this] { return devices::sound_server_reach(client); });
    ASSERT_TRUE(catalog.ok()) << catalog.error().user_text;
    drain.catalog = value_of(std::move(catalog));
    auto microphone = audio_routing::spawn_microphone_follow(routing, std::nullopt, chunks.sender);
    ASSERT_TRUE(microphone.ok()) << microphone.error().user_text;
    drain.microphone = health.microphone = value_of(std::move(microphone));
  }

  // One pass of the three timers until `done` holds.
  template <class Condition>
  bool run_timers_until(Condition done) {
    return wait_until([&] {
      if (const auto now = std::chrono::steady_clock::now(); now - last_request >= request_pace) {
        devices::catalog_request_tick(weak, drain);
        last_request = now;
      }
      devices::catalog_drain_tick(weak, drain);
      devices::device_health_tick(weak, health, seen);
      while (auto chunk = chunks.receiver.try_receive().value) captured_generation = chunk->generation;
      return done();
    });
  }

  audio_routing::MicrophoneStatus microphone() const { return audio_routing::microphone_follow_status(*health.microphone); }
  std::string shown_microphone() const {
    const auto& state = window->state();
    return state.microphone_rows.at(static_cast<std::size_t>(state.microphone_index));
  }

  kelvra::testing::PrivatePulseDaemon daemon;
  kelvra::testing::ScopedPulseServer aim{daemon.server()};
  platform::PulseClient client{daemon.server()};
  kelvra::testing::FakeCaptureProgram capture{KELVRA_FAKE_CAPTURE};
  audio_routing::AudioControllerRegistry controllers{[] { return audio::spawn_audio_controller(); }};
  audio_routing::WindowsRouteRegistry registry;
  platform::PulseCableDriver cables{client};
  const audio_routing::AudioRouting routing{controllers, registry, cables};
  Channel<audio::CaptureChunk> chunks = make_channel<audio::CaptureChunk>(engine::capture_channel_capacity);
  session::NewSessionCommands made = session::new_session_commands(4, audio::new_playback_queue(48000), audio::new_playback_queue(1));

  kelvra::testing::TemporaryFolder folder;
  FakeEnvironment environment;
  std::shared_ptr<store::SharedSettings> settings = std::make_shared<store::SharedSettings>();
  std::shared_ptr<devices::AudioRouteState> routes = std::make_shared<devices::AudioRouteState>();
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  const api::MainWindowWeak weak{window};
  devices::CatalogDrainContext drain{
      nullptr, devices::AudioSetupRoutes{settings, std::make_shared<store::SettingsStore>(environment), registry}, routes,
      nullptr, nullptr};
  std::shared_ptr<meeting::MeetingStart> start = std::make_shared<meeting::MeetingStart>();
  devices::DeviceHealthContext health = [this] {
    devices::DeviceHealthContext made_health(made.commands);
    made_health.meeting = meeting::meeting_actions(start);
    made_health.routes = routes;
    return made_health;
  }();
  devices::DeviceHealthSeen seen;
  std::chrono::steady_clock::time_point last_request{};
  std::uint64_t captured_generation = 0;
  log::Capture log;
};

// A meeting on the default microphone whose device goes, with a new one
// made the server's default: the timers alone hand it to the follower,
// which captures it, and the picker and the footer name it.
TEST_F(TimersOnOwnDaemon, ANewDefaultMicrophoneIsCapturedInARunningMeeting) {
  const kelvra::testing::TestCableOptions desk{.sink_name = "desk", .description = "Desk Mic"};
  auto first = std::make_optional<kelvra::testing::TestCable>(daemon.server(), desk);
  ASSERT_TRUE(first->loaded()) << first->log();
  ASSERT_EQ(daemon.pactl({"set-default-source", first->capture_id()}).exit_code, 0);
  ASSERT_NO_FATAL_FAILURE(start_workers());
  settings->settings.mic_source = audio_routing::DevicePreference::system_default();
  start->press(*window);

  ASSERT_TRUE(run_timers_until([&] { return routes->microphone_ready; }));
  EXPECT_EQ(microphone().selected, audio_routing::DevicePreference::id("desk_output"));
  EXPECT_EQ(shown_microphone(), "Desk Mic Output");

  const std::string gone = first->capture_id();
  first.reset();
  // The server picks a default of its own for the one that went (PipeWire's
  // session manager a moment later, under load up to seconds): the test's
  // own choice has to come after that one.
  ASSERT_TRUE(kelvra::testing::wait_until(
      [&] { return daemon.pactl({"get-default-source"}).out.find(gone) == std::string::npos; }));
  kelvra::testing::TestCable second(daemon.server(), {.sink_name = "headset", .description = "Headset Mic"});
  ASSERT_TRUE(second.loaded()) << second.log();
  ASSERT_EQ(daemon.pactl({"set-default-source", second.capture_id()}).exit_code, 0);

  ASSERT_TRUE(run_timers_until([&] {
    const auto status = microphone();
    return status.selected == audio_routing::DevicePreference::id("headset_output") && status.ready && routes->microphone_ready &&
           captured_generation == status.selection;
  })) << audio_routing::device_preference_text(microphone().selected.value_or(audio_routing::DevicePreference::text("none")))
     << "; the server's default: " << daemon.pactl({"get-default-source"}).out;
  EXPECT_EQ(shown_microphone(), "Headset Mic Output");
  EXPECT_EQ(window->state().input_summary, "输入 Headset Mic Output");
  // Whatever the loss put up is gone with it.
  EXPECT_EQ(window->state().notice_text, "");
}

// The server killed: the window says it is not running, in place of the
// listing's own failure, and keeps asking; once it is back the devices are
// ready again and no notice is left.
TEST_F(TimersOnOwnDaemon, AGoneServerIsShownUntilItReturns) {
  ASSERT_TRUE(registry
                  .install({"kelvra_speak_cable", "kelvra_speak_cable_output", "kelvra_listen_cable",
                            "kelvra_listen_cable_output"})
                  .ok());
  ASSERT_NO_FATAL_FAILURE(start_workers());
  auto virtual_mic = audio_routing::spawn_virtual_mic_follow(routing, made.commands.playback_queues[0]);
  ASSERT_TRUE(virtual_mic.ok()) << virtual_mic.error().user_text;
  health.virtual_mic = value_of(std::move(virtual_mic));
  settings->settings.listen_source = store::ListenSourceSetting::meeting_bus();
  ASSERT_EQ(value_of(request_device_catalog(*drain.catalog)), 1u);

  ASSERT_TRUE(run_timers_until([&] { return routes->virtual_mic_ready && !routes->source_rows.empty() &&
                                            !log.matching(log::Stream::Out, "KELVRA_CATALOG applied").empty(); }));
  const std::vector<listen::ListenSource> sources = routes->source_rows;
  EXPECT_EQ(sources[routes->selected_source], listen::ListenSource(listen::ListenMeetingBus{}));

  ASSERT_TRUE(daemon.kill());
  ASSERT_TRUE(run_timers_until([&] { return window->state().sound_server_down; }));
  EXPECT_EQ(window->state().notice_text, "声音服务器未运行");
  // A server that is not there says nothing of the cable: not "not installed".
  EXPECT_FALSE(window->state().virtual_devices_missing);
  // The rows stay as they were.
  EXPECT_EQ(routes->source_rows, sources);

  ASSERT_TRUE(daemon.start()) << daemon.log();
  ASSERT_TRUE(run_timers_until([&] {
    const auto& state = window->state();
    return !state.sound_server_down && routes->virtual_mic_ready && state.notice_text.empty();
  })) << window->state().notice_text;
  EXPECT_FALSE(window->state().virtual_devices_missing);
  EXPECT_EQ(routes->source_rows, sources);
}

}  // namespace
}  // namespace kelvra::app::devices
