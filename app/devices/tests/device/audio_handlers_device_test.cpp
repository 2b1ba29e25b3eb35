/*
 * Runs the audio setup and device choice handlers against a real PulseAudio server, with a fake
 * window and a dispatcher the test pumps by hand. One fixture uses a shared daemon that has both
 * cables, the other a private daemon that has none, so the same handlers are seen succeeding and
 * failing. A test prepares the route state and its rows, calls a handler, then checks the results
 * in the shared state, the window's state and the settings read back from disk. Followers, the
 * source control and the installer work on threads of their own, so their results are waited for,
 * while the handler's own effects are checked straight after the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/devices/audio_setup_handlers.h"
#include "app/devices/device_choice_handlers.h"
#include "app/meeting/meeting_start.h"
#include "audio/audio_controller.h"
#include "audio/capture_chunk.h"
#include "audio/playback_queue.h"
#include "base/environment.h"
#include "platform/fake/fake_endpoint_format_control.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/pulse/private_pulse.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/temporary_folder.h"
#include "testing/wait_until.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_dispatcher.h"

namespace kelvra::app::devices {
namespace {

using namespace std::chrono_literals;
using api::MeetingDirection;
using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::ScopedPulseServer;
using kelvra::testing::ScratchSink;
using kelvra::testing::wait_until;

// Settings in a fresh data folder, a started dispatcher and a window.
struct HandlerBase {
  // The members are built before this body runs, so the store already exists when APPDATA is set.
  // Nothing may load or save settings earlier, or it would miss the fresh folder.
  HandlerBase() {
    environment.set("APPDATA", folder.path().string());
    dispatcher->start();
  }
  kelvra::testing::WindowState& shown() { return window->state(); }

  kelvra::testing::TemporaryFolder folder;
  FakeEnvironment environment;
  std::shared_ptr<store::SettingsStore> shared_store = std::make_shared<store::SettingsStore>(environment);
  // Refers into shared_store and so must stay declared after it. Tests read back through it what
  // the handlers saved through the shared pointer.
  store::SettingsStore& store = *shared_store;
  std::shared_ptr<store::SharedSettings> settings = std::make_shared<store::SharedSettings>();
  audio_routing::WindowsRouteRegistry routes;
  std::shared_ptr<platform::EndpointFormatControl> formats = std::make_shared<platform::FakeEndpointFormatControl>();
  std::shared_ptr<devices::AudioRouteState> state = std::make_shared<devices::AudioRouteState>();
  std::shared_ptr<kelvra::testing::ManualDispatcher> dispatcher = std::make_shared<kelvra::testing::ManualDispatcher>();
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  std::shared_ptr<meeting::MeetingStart> start = std::make_shared<meeting::MeetingStart>();
};

// The shared daemon of the "pulse" fixture, which has both cables.
struct OnTheFixture : HandlerBase, ::testing::Test {
  // HandlerBase is the first base, so the routes, settings and window these members refer to are
  // built before them and destroyed after them.
  platform::PulseCableDriver cables;
  audio_routing::AudioRouting routing{audio_routing::process_audio_controllers(), routes, cables};
  std::shared_ptr<const platform::PulseClient> server = std::make_shared<const platform::PulseClient>();
  // Leaves the devices member for a test to fill in; only a test that goes through the source
  // picker needs it.
  devices::AudioSetupContext setup{
      api::MainWindowWeak(window), dispatcher, routing, settings, shared_store, formats, server, state};
};

TEST_F(OnTheFixture, HifiCableIsAdoptedAndTheMeetingBusConnected) {
  // Detected here independently of the handler, to give the ids that the saved settings are
  // compared with below.
  auto detection = audio_routing::detect_windows_cables(cables, routing.controllers);
  ASSERT_TRUE(detection.ok()) << detection.error().user_text;
  // The meeting bus is left out on purpose: the handler has to add it as a third row, at index 2,
  // and then select it.
  state->source_rows = {listen::ListenOff{}, listen::ListenSystem{}};
  session::NewSessionCommands session = session::new_session_commands(4, audio::new_playback_queue(1), audio::new_playback_queue(1));
  // The three null pointers stand for the microphone follower, the output follower and the source
  // control. This test checks only the rows, the settings and the window.
  setup.devices = std::make_shared<const devices::DeviceChoiceContext>(
      devices::DeviceChoiceContext{api::MainWindowWeak(window), state, settings, shared_store, routing.controllers,
                                   session.commands, meeting::meeting_actions(start), nullptr, nullptr, nullptr});
  // The flag alone does not decide the outcome: the test on the daemon without cables sets it too
  // and gets the not-ready message.
  state->hifi_cable_ready = true;

  devices::use_hifi_cable(*window, setup);

  const store::Settings saved = store.load_settings();
  // Both ends of the cable are saved, render and capture, and each must match what detection
  // found.
  EXPECT_EQ(saved.windows_audio.listen_render_id, detection->routes.listen_render_id);
  EXPECT_EQ(saved.windows_audio.listen_capture_id, detection->routes.listen_capture_id);
  EXPECT_TRUE(saved.windows_hifi_default_applied);
  EXPECT_TRUE(saved.windows_meeting_speaker_default_applied);
  EXPECT_TRUE(state->meeting_bus_present);
  ASSERT_EQ(state->source_rows.size(), 3u);
  EXPECT_EQ(state->source_rows[2], listen::ListenSource(listen::ListenMeetingBus{}));
  EXPECT_EQ(shown().source_options.size(), 3u);
  EXPECT_EQ(shown().source_index, 2);
  // Connected through the source picker: its row is the meeting bus now.
  EXPECT_EQ(state->selected_source, 2u);
  EXPECT_TRUE(shown().listen_via_meeting_bus);
}

TEST_F(OnTheFixture, InstallerShowsTheCableStateOnce) {
  int starts = 0;
  // The handlers get a shared copy of the context, and the last argument is what the window's
  // start callback ends up calling.
  devices::install_audio_setup_handlers(*window, std::make_shared<const devices::AudioSetupContext>(setup),
                                        [&] { ++starts; });
  const auto& record = window->record();
  // Counts the writes in the window's record rather than reading the final text, because a second
  // identical write would leave the same text behind.
  EXPECT_EQ(std::count_if(record.begin(), record.end(),
                          [](const std::string& entry) { return entry.starts_with("cable_status_text="); }),
            1);
  EXPECT_TRUE(shown().hifi_cable_ready);
  window->callbacks().start_translation.invoke();
  EXPECT_EQ(starts, 1);
}

// A meeting runs when the user picks the whole system as the other side:
// Listen is stopped and armed again, and the control captures the system.
TEST_F(OnTheFixture, ASourceChangeDuringAMeetingReachesTheControl) {
  // The handler side sees a program of the expected kind in the test's own folder, while the link
  // leads to the fake capture. The script is named after the link, so it stays private to this
  // test.
  const std::filesystem::path program = folder.path() / "kelvra-audio-host";
  std::filesystem::create_symlink(KELVRA_FAKE_CAPTURE, program);
  // The capture keeps running until the control stops it.
  std::ofstream(program.string() + ".script") << "await " << (folder.path() / "never").string() << "\n";
  session::NewSessionCommands session = session::new_session_commands(session::session_command_capacity, audio::new_playback_queue(1000),
                                                    audio::new_playback_queue(1000));
  // One counter shared by the capture and the control, so both compare against the same latest
  // generation.
  auto latest = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::unique_ptr<listen::ListenSourceState> capture(new listen::ListenSourceState{.routing = routing,
                                                                   .audio_host = program,
                                                                   .own_pid = 4242,
                                                                   .listen_capture =
                                                                       std::make_shared<engine::CaptureSender>(),
                                                                   .commands = session.commands,
                                                                   .generation = latest});
  Timings timings;
  timings.source_control_wait = 5ms;
  // Starts on Off, so a ready system source further down can only come from the change made by the
  // handler.
  auto spawned = workers::spawn_source_control(listen::ListenOff{}, workers::listen_source_capture(std::move(capture)), latest, timings);
  ASSERT_TRUE(spawned.ok()) << spawned.error().user_text;
  std::shared_ptr<workers::SourceControl> control = std::move(spawned.value());

  auto pending = meeting::meeting_actions(start);
  state->source_rows = {listen::ListenOff{}, listen::ListenMeetingBus{}, listen::ListenSystem{}};
  state->playback_ready = true;
  // The last argument is an aliasing shared pointer: it points at the handle but shares ownership
  // of the whole control, so the handle cannot outlive the control it belongs to.
  devices::DeviceChoiceContext context{api::MainWindowWeak(window),
                                       state,
                                       settings,
                                       shared_store,
                                       routing.controllers,
                                       session.commands,
                                       meeting::meeting_actions(start),
                                       nullptr,
                                       nullptr,
                                       std::shared_ptr<workers::SourceControlHandle>(control, &control->handle())};
  // Pressed before the source changes, so that the change meets a meeting already under way.
  start->press(*window);

  // Row 2 is the whole system, counting from Off at 0 and the meeting bus at 1.
  devices::connect_listen_source(context, 2);

  const auto listen = static_cast<std::size_t>(MeetingDirection::Listen);
  // The generation is read after the change, so a start still armed with an older generation would
  // not compare equal.
  EXPECT_EQ(start->pending_starts()[listen], (session::PendingStart{true, session.commands.current_generation(MeetingDirection::Listen)}));
  auto current = [&] { return workers::source_state_snapshot(*control->handle().state); };
  // The control answers on its own thread. Selection 1 is the first change after the initial Off,
  // and the control's error is printed if it never becomes ready.
  ASSERT_TRUE(wait_until([&] { return current().selection == 1 && current().ready; }))
      << current().error.value_or("");
  EXPECT_EQ(current().source, listen::ListenSource(listen::ListenSystem{}));
  EXPECT_EQ(store::listen_source_text(store.load_settings().listen_source), "system");
}

TEST_F(OnTheFixture, PlaybackIsNotReadyUntilTheFollowerPlaysThere) {
  ScratchSink headphones{"Headphones", 48000, 2};
  ASSERT_TRUE(headphones.loaded());
  session::NewSessionCommands session = session::new_session_commands(session::session_command_capacity, audio::new_playback_queue(1000),
                                                    audio::new_playback_queue(48000));
  // Begins on the default output, so playing on the headphones has to be the result of the change
  // below.
  auto follower = spawn_output_follow(routing, session.commands.playback_queues[1], audio_routing::device_preference_from_text("default"), nullptr);
  ASSERT_TRUE(follower.ok()) << follower.error().user_text;
  std::shared_ptr<audio_routing::OutputFollower> output = std::move(follower.value());
  state->output_rows = {{audio_routing::DevicePreference::system_default(), "系统默认"}, {audio_routing::DevicePreference::id(headphones.name()), "Headphones"}};
  // Set to true first, so that finding it false afterwards shows the change itself cleared it.
  state->playback_ready = true;
  devices::DeviceChoiceContext context{
      api::MainWindowWeak(window),       state,   settings, shared_store, routing.controllers, session.commands,
      meeting::meeting_actions(start), nullptr, output,   nullptr};

  devices::change_playback_device(context, 1);

  EXPECT_FALSE(state->playback_ready);
  EXPECT_FALSE(shown().playback_enabled);
  EXPECT_EQ(shown().notice_text, "");
  EXPECT_EQ(store.load_settings().listen_output, audio_routing::DevicePreference::id(headphones.name()));
  // Both conditions are needed: ready alone could still describe the default device the follower
  // started on.
  EXPECT_TRUE(wait_until([&] {
    const auto status = audio_routing::device_follow_status(*output);
    return status.ready && status.device_id == headphones.name();
  }));
}

// Idle, the follower captures nothing whatever is chosen; during a meeting
// it captures the chosen device, which counts as ready only once it does.
TEST_F(OnTheFixture, TheMicrophoneIsCapturedOnlyDuringAMeeting) {
  auto chunks = make_channel<audio::CaptureChunk>(64);
  // No preference means nothing to capture, which is the state the idle half of the test expects
  // to find unchanged.
  auto follower = audio_routing::spawn_microphone_follow(routing, std::nullopt, chunks.sender);
  ASSERT_TRUE(follower.ok()) << follower.error().user_text;
  session::NewSessionCommands session = session::new_session_commands(session::session_command_capacity, audio::new_playback_queue(1000),
                                                    audio::new_playback_queue(1000));
  std::shared_ptr<audio_routing::MicrophoneFollower> microphone = std::move(follower.value());
  state->microphone_rows = {workers::InputOff{}, workers::InputDevice{"kelvra_test_mic", "Test Microphone"}};
  devices::DeviceChoiceContext context{
      api::MainWindowWeak(window),       state,      settings, shared_store, routing.controllers, session.commands,
      meeting::meeting_actions(start), microphone, nullptr,  nullptr};
  auto selected = [&] { return audio_routing::microphone_follow_status(*microphone).selected; };

  // While idle the choice reaches the state and the window but not the follower. The microphone
  // counts as ready although nothing is captured, since there is no capture to wait for.
  devices::change_microphone(context, 1);
  EXPECT_EQ(selected(), std::nullopt);
  EXPECT_TRUE(state->microphone_ready);
  EXPECT_TRUE(shown().speak_enabled);
  EXPECT_EQ(shown().input_summary, "输入 Test Microphone");

  start->press(*window);
  // Row 1 is already chosen from the idle half, so the test passes through Off to make the next
  // call a real change during the meeting.
  devices::change_microphone(context, 0);
  devices::change_microphone(context, 1);
  EXPECT_EQ(selected(), audio_routing::DevicePreference::id("kelvra_test_mic"));
  // The follower has been told the device, but being told is not enough: readiness is withdrawn
  // until it captures.
  EXPECT_FALSE(state->microphone_ready);
  EXPECT_EQ(shown().notice_text, "");
  // A device chosen by id is saved as text with a "uid:" prefix, here in front of kelvra_test_mic.
  EXPECT_EQ(audio_routing::device_preference_text(store.load_settings().mic_source), "uid:kelvra_test_mic");
}

// A daemon of the test's own without cables.
struct OnOwnDaemon : HandlerBase, ::testing::Test {
  void SetUp() override {
    // These checks sit in SetUp because a fatal assertion needs a void function; when one fails
    // there, the test body is not run.
    ASSERT_TRUE(daemon.running()) << daemon.log();
    ASSERT_TRUE(daemon.pin_defaults(anchor));
  }

  // Declared ahead of the members that take its server address, so it starts before them and, as
  // destruction runs in reverse, stops after them.
  PrivatePulseDaemon daemon{{.cables = false}};
  ScratchSink anchor{"Anchor", 48000, 2, daemon.server()};
  ScopedPulseServer aim{daemon.server()};
  // A registry of this fixture's own, where the other fixture uses the process-wide one, so
  // controllers are not shared between the two daemons.
  audio_routing::AudioControllerRegistry controllers{[] { return audio::spawn_audio_controller(); }};
  platform::PulseCableDriver cables{platform::PulseClient(daemon.server())};
  audio_routing::AudioRouting routing{controllers, routes, cables};
  kelvra::testing::TemporaryFolder programs;
  std::shared_ptr<const platform::PulseClient> server = std::make_shared<const platform::PulseClient>(daemon.server());
  // The last argument supplies a program path inside the programs folder. The installer test puts
  // its setup program in that same folder, where the handler finds it.
  devices::AudioSetupContext setup{api::MainWindowWeak(window),
                                   dispatcher,
                                   routing,
                                   settings,
                                   shared_store,
                                   formats,
                                   server,
                                   state,
                                   window::WorkerThreads::system(),
                                   [this] { return std::optional(programs.path() / "kelvra"); }};
};

TEST_F(OnOwnDaemon, HifiCableThatIsNotReadyIsShownInEnglish) {
  // Claims readiness on a daemon that has no cables, so the handler has to discover the absence
  // itself.
  state->hifi_cable_ready = true;
  devices::use_hifi_cable(*window, setup);
  EXPECT_EQ(shown().audio_setup_message, devices::hifi_cable_not_ready_text);
  EXPECT_EQ(shown().notice_text, devices::hifi_cable_not_ready_text);
  // A refused cable must leave no trace on disk: the settings file is not even created.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Kelvra" / "settings.toml"));
}

TEST_F(OnOwnDaemon, TheInstallersOutcomeReachesTheWindow) {
  const auto setup_program = programs.path() / "kelvra-driver-setup";
  // Exit code 7 is the number that must come back inside the failure text checked at the end.
  std::ofstream(setup_program) << "#!/bin/sh\nexit 7\n";
  std::filesystem::permissions(setup_program, std::filesystem::perms::owner_all);

  devices::install_virtual_devices(*window, setup);
  EXPECT_TRUE(shown().driver_installing);
  // The outcome is posted from another thread and stays queued, so the window goes on showing the
  // installation until run_pending applies it on this thread.
  ASSERT_TRUE(wait_until([&] { return dispatcher->pending() > 0; }));
  dispatcher->run_pending();
  EXPECT_FALSE(shown().driver_installing);
  // The failed installer added no devices and this daemon has no cables, so they are still shown
  // as missing.
  EXPECT_TRUE(shown().virtual_devices_missing);
  // On the devices card and in the wizard, not as the page's notice line.
  EXPECT_EQ(shown().driver_install_failure, "虚拟声卡安装失败：驱动安装失败（7），请查看系统提示");
  EXPECT_EQ(shown().audio_setup_message, shown().driver_install_failure);
  EXPECT_EQ(shown().notice_text, "");
}

}  // namespace
}  // namespace kelvra::app::devices
