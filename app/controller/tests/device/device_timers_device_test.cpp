/*
 * Checks the device timer by calling device_health_tick in a loop on the test's thread, against
 * real audio workers, and reading what it leaves in the route state, the window and the command
 * queue. The first test uses the shared fixture daemon, where ticks first make the routes ready
 * and later, through send_starts, release the Starts a meeting is waiting to send. The second uses
 * a private daemon, so that it can remove the cable and freeze the server and tell the two
 * failures apart. In both, the health context and the seen state are kept from tick to tick, so
 * each wait goes on from where the last one ended.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "api/runtime_text.h"
#include "app/devices/device_health.h"
#include "app/meeting/meeting_start_handler.h"
#include "app/meeting/ready_starts.h"
#include "app/controller/tests/device/meeting_device_fixture.h"
#include "audio-routing/device_lists.h"
#include "audio-routing/virtual_mic_follower.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/pulse/test_cable.h"
#include "testing/result_assertions.h"

namespace kelvra::app::meeting {
namespace {

using api::MeetingDirection;
using kelvra::testing::wait_until;

// The device timer over every real worker on the fixture: both cables
// installed, the virtual microphone and the output followers playing.
class DeviceTimersOnTheFixture : public MeetingOnTheFixture {
 protected:
  void SetUp() override {
    MeetingOnTheFixture::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the set-up would go on with workers that were never spawned.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(route_registry
                    .install({"kelvra_speak_cable", "kelvra_speak_cable_output", "kelvra_listen_cable",
                              "kelvra_listen_cable_output"})
                    .ok());
    // Queue 0 feeds the virtual microphone and queue 1 the output. Each result is asserted before
    // value_of takes the follower out of it below.
    auto virtual_mic = audio_routing::spawn_virtual_mic_follow(routing, context_.commands.playback_queues[0]);
    ASSERT_TRUE(virtual_mic.ok()) << virtual_mic.error().user_text;
    auto output = audio_routing::spawn_output_follow(routing, context_.commands.playback_queues[1], audio_routing::device_preference_from_text("default"), nullptr);
    ASSERT_TRUE(output.ok()) << output.error().user_text;
    health.virtual_mic = value_of(std::move(virtual_mic));
    health.output = value_of(std::move(output));
    health.meeting = meeting_actions(context_.start);
    health.routes = start_.routes;
    health.source_control = source_control;
    health.microphone = microphone;
    starts.start = context_.start;
    // The same object as health.routes: the tick and send_ready_starts work on one route state,
    // which is why it is overwritten in place below and not replaced by a new one.
    starts.routes = start_.routes;
    starts.service = start_.service;
    starts.meeting_pair = context_.meeting_pair;
    health.send_starts = [this](api::MainWindow& window) { send_ready_starts(window, starts); };
    // Set first because the assignment below reads the rows back out of the old state. Fields it
    // does not name fall back to their defaults, so what the base set-up marked ready is cleared.
    // Index 1 selects the second row: for the microphone, row 0 is InputOff and row 1 is
    // kelvra_test_mic.
    start_.routes->output_rows = {{audio_routing::DevicePreference::system_default(), "系统默认"}};
    // The timer, not the test, decides the routes from here on.
    *start_.routes = devices::AudioRouteState{.microphone_rows = start_.routes->microphone_rows,
                                              .selected_microphone = 1,
                                              .source_rows = start_.routes->source_rows,
                                              .selected_source = 1,
                                              .output_rows = start_.routes->output_rows};
  }
  // health holds references of its own to the microphone follower and the source control. If they
  // were kept, the base TearDown would drop only its own, and both workers would outlive the
  // account service.
  void TearDown() override {
    health.virtual_mic.reset();
    health.output.reset();
    health.source_control.reset();
    health.microphone.reset();
    MeetingOnTheFixture::TearDown();
  }

  // Runs the timer on the test's thread, as the UI thread would, until
  // `done` holds.
  template <class Condition>
  bool tick_until(Condition done) {
    // Each poll ticks before it asks, so the condition is judged on what that tick just wrote.
    return wait_until([&] {
      devices::device_health_tick(weak_, health, seen);
      return done();
    });
  }
  // Takes out whatever is queued without blocking, so a second call returns only what was sent
  // since the first.
  std::vector<std::pair<session::SessionCommand, std::uint64_t>> queued() {
    std::vector<std::pair<session::SessionCommand, std::uint64_t>> out;
    while (auto got = made_.receiver.try_receive().value) out.emplace_back(got->command, got->generation);
    return out;
  }

  devices::DeviceHealthContext health{context_.commands};
  ReadyStartsContext starts{context_.commands};
  devices::DeviceHealthSeen seen;
};

TEST_F(DeviceTimersOnTheFixture, AStartSendsEachDirectionsStartOnceItsInputsAreReady) {
  // The set-up cleared the routes, so readiness here can only come from the ticks.
  ASSERT_TRUE(tick_until([&] { return start_.routes->speak_route_ready() && start_.routes->listen_route_ready(); }));
  EXPECT_TRUE(window_->state().audio_routes_ready);
  EXPECT_FALSE(window_->state().virtual_devices_missing);

  context_.start->press(*window_);
  begin_meeting_session(weak_, start_);
  // This also empties the queue, so the check at the end finds Starts alone.
  ASSERT_EQ(queued().size(), 2u);  // both Stops, at generation 1
  ASSERT_EQ(context_.start->pending_starts(), (session::PendingStarts{session::PendingStart{true, 1}, session::PendingStart{true, 1}}));

  // Waits on the pending flags and not on queued(), which would remove the commands that are
  // compared below.
  ASSERT_TRUE(tick_until([&] { return !context_.start->pending_starts()[0].pending && !context_.start->pending_starts()[1].pending; }));
  EXPECT_TRUE(window_->state().translation_running);
  EXPECT_EQ(window_->state().notice_text, "");
  // Each direction's Start at the generation after its Stop, in the order
  // the inputs became ready.
  auto sent = queued();
  // Either input may be ready first, so the pairs are put in direction order, Speak before Listen,
  // to match the expected list.
  std::sort(sent.begin(), sent.end(),
            [](const auto& a, const auto& b) { return a.first.direction() < b.first.direction(); });
  const auto pair = context_.meeting_pair->pair;
  EXPECT_EQ(sent, (std::vector<std::pair<session::SessionCommand, std::uint64_t>>{
                      {session::SessionCommand::start(pair, MeetingDirection::Speak, providers::ProviderKind::DoubaoAst), 2},
                      {session::SessionCommand::start(pair, MeetingDirection::Listen, providers::ProviderKind::DoubaoAst), 2},
                  }));
  // Both went out only once their inputs reported themselves captured.
  EXPECT_TRUE(microphone_status().ready);
  EXPECT_TRUE(source_status().ready);
}

// A daemon of the test's own whose speak cable goes and comes back, and
// which then stops answering for a while.
TEST(DeviceTimersOnOwnDaemon, TheVirtualMicrophoneIsShownLostThenRecoveredAndAHungServerNeverAsMissing) {
  kelvra::testing::PrivatePulseDaemon daemon({.cables = false});
  ASSERT_TRUE(daemon.running()) << daemon.log();
  // The defaults are pinned to a sink that stays loaded while the cable comes and goes.
  kelvra::testing::ScratchSink anchor("Anchor", 48000, 2, daemon.server());
  ASSERT_TRUE(daemon.pin_defaults(anchor));
  // The controllers below are spawned without being told a server, so the aim has to be in place
  // before the first of them.
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  const kelvra::testing::TestCableOptions speak{.sink_name = "speak", .hardware_id = "VBAudioVACWDM", .speaker = true};
  // Optional, so that the cable can be unloaded in mid-test and loaded again from the same
  // options.
  auto cable = std::make_optional<kelvra::testing::TestCable>(daemon.server(), speak);
  ASSERT_TRUE(cable->loaded()) << cable->log();

  audio_routing::AudioControllerRegistry controllers([] { return audio::spawn_audio_controller(); });
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables(platform::PulseClient(daemon.server()));
  const audio_routing::AudioRouting routing{controllers, routes, cables};
  // routing refers to this registry, so names installed after routing was built still reach the
  // follower.
  ASSERT_TRUE(routes.install({"speak", "speak_output", "", ""}).ok());
  session::NewSessionCommands made = session::new_session_commands(4, audio::new_playback_queue(48000), audio::new_playback_queue(1));
  auto follower = audio_routing::spawn_virtual_mic_follow(routing, made.commands.playback_queues[0]);
  ASSERT_TRUE(follower.ok()) << follower.error().user_text;

  auto window = std::make_shared<kelvra::testing::FakeMainWindow>();
  const api::MainWindowWeak weak(window);
  // Only the routes and the virtual microphone are filled in; the other workers and send_starts
  // stay at their defaults.
  devices::DeviceHealthContext health{made.commands};
  health.routes = std::make_shared<devices::AudioRouteState>();
  health.virtual_mic = value_of(std::move(follower));
  devices::DeviceHealthSeen seen;
  auto tick_until = [&](auto done) {
    return wait_until([&] {
      devices::device_health_tick(weak, health, seen);
      return done();
    });
  };

  ASSERT_TRUE(tick_until([&] { return health.routes->virtual_mic_ready; }));
  EXPECT_FALSE(window->state().virtual_devices_missing);

  cable.reset();
  // The loss, then the failed reopen that finds the cable gone.
  ASSERT_TRUE(tick_until([&] { return window->state().virtual_devices_missing; }));
  EXPECT_FALSE(health.routes->virtual_mic_ready);
  EXPECT_TRUE(window->state().notice_text.starts_with("虚拟麦克风不可用：")) << window->state().notice_text;
  // In either language it names neither the sink nor its endpoint.
  for (const bool english : {false, true}) {
    // "speak" is the sink's name here. The search is by substring and case-sensitive, so a wording
    // with "speaker" in it would fail as well.
    const std::string text = api::translate_runtime_text(window->state().notice_text, english);
    EXPECT_EQ(text.find("speak"), std::string::npos) << text;
    EXPECT_EQ(text.find("endpoint"), std::string::npos) << text;
  }
  EXPECT_TRUE(window->state().virtual_devices_missing);

  // The sink returns under its old name, so the route installed at the start still fits and the
  // same follower can recover.
  cable.emplace(daemon.server(), speak);
  ASSERT_TRUE(cable->loaded()) << cable->log();
  ASSERT_TRUE(tick_until([&] { return health.routes->virtual_mic_ready; }));
  // The notice goes: the recovery itself is not said.
  EXPECT_EQ(window->state().notice_text, "");
  EXPECT_FALSE(window->state().virtual_devices_missing);

  // A frozen server fails the stream and every reopen; the cable is still
  // installed, and no tick may say otherwise. The listings stand for the
  // window's, which make the controller notice the freeze.
  const auto reopen_failed_on_the_server = [&] {
    // The prefix separates an error of the audio library from the one reported when the cable is
    // gone.
    const auto error = audio_routing::virtual_mic_follow_status(*health.virtual_mic).error;
    return error && error->starts_with("cubeb ");
  };
  {
    // Declared before the freeze, so the daemon is resumed on every way out of the block,
    // including a failed assertion that returns from the test.
    struct Thaw {
      const kelvra::testing::PrivatePulseDaemon& daemon;
      ~Thaw() { daemon.signal(SIGCONT); }
    } thaw{daemon};
    ASSERT_TRUE(daemon.signal(SIGSTOP));
    // Gathered over all polls, since a wrong "missing" could show after one tick and be gone after
    // the next.
    bool ever_missing = false;
    EXPECT_TRUE(tick_until([&] {
      static_cast<void>(audio_routing::list_output_devices(routing));
      ever_missing = ever_missing || window->state().virtual_devices_missing;
      return reopen_failed_on_the_server();
    }));
    // The follower's error may have appeared after the last poll's tick; one more tick carries it
    // into the routes and the window before they are checked.
    devices::device_health_tick(weak, health, seen);
    EXPECT_FALSE(ever_missing || window->state().virtual_devices_missing);
    EXPECT_FALSE(health.routes->virtual_mic_ready);
    EXPECT_TRUE(health.routes->virtual_mic_server_trouble);
  }
  // Nothing is reinstalled here: resuming the server has to be enough for the follower to reopen.
  ASSERT_TRUE(tick_until([&] { return health.routes->virtual_mic_ready; }));
  EXPECT_FALSE(window->state().virtual_devices_missing);
  health.virtual_mic.reset();
}

}  // namespace
}  // namespace kelvra::app::meeting
