/*
 * Runs the source control with the routing code's capture switch, which starts the fake capture
 * program through a link in a temporary folder. The test begins on system audio, lets the program
 * exit on cue and follows the shared state: ready, then lost with one failure, then cleared by
 * choosing off.
 */
#include "app/workers/source_control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/result_assertions.h"
#include "testing/wait_until.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/pulse/private_pulse.h"
#include "testing/temporary_folder.h"

namespace kelvra::app::workers {
namespace {

using namespace std::chrono_literals;
using kelvra::testing::wait_until;

// The control over the routing code's capture switch, with the fake capture
// program in place of the real one.
TEST(SourceControlWithTheCaptureProgram, ACaptureThatEndsIsReportedLostUntilTheNextSelection) {
  kelvra::testing::TemporaryFolder folder;
  const std::filesystem::path program = folder.path() / "kelvra-audio-host";
  const std::filesystem::path go = folder.path() / "go";
  std::filesystem::create_symlink(KELVRA_FAKE_CAPTURE, program);
  // The script makes the program wait for the go file before it exits, so the test decides when
  // the capture ends.
  std::ofstream(program.string() + ".script") << "await " << go.string() << "\nexit 0\n";

  // The routes and cables are handed to the state below. Being declared before the control, they
  // are destroyed after it.
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  session::NewSessionCommands session = session::new_session_commands(session::session_command_capacity, audio::new_playback_queue(1000),
                                                    audio::new_playback_queue(1000));
  // One counter is given to both the listen state and the control, so the two compare selections
  // against the same number.
  auto latest = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::unique_ptr<listen::ListenSourceState> state(
      new listen::ListenSourceState{.routing = {audio_routing::process_audio_controllers(), routes, cables},
                            .audio_host = program,
                            .own_pid = 4242,
                            .listen_capture = std::make_shared<engine::CaptureSender>(),
                            .commands = session.commands,
                            .generation = latest});
  Timings timings;
  timings.source_control_wait = 5ms;
  auto spawned = spawn_source_control(listen::ListenSystem{}, listen_source_capture(std::move(state)), latest, timings);
  ASSERT_TRUE(spawned.ok()) << spawned.error().user_text;
  SourceControl& control = *spawned.value();
  auto current = [&] { return source_state_snapshot(*control.handle().state); };
  // Read without waiting: the starting source must already be published as ready when the spawn
  // returns.
  EXPECT_TRUE(current().ready);
  EXPECT_FALSE(current().error.has_value());

  std::ofstream(go) << "go";
  // The program exits with code 0, and this still counts as a failure, since nobody asked the
  // capture to end.
  ASSERT_TRUE(wait_until([&] { return current().failures == 1; }));
  EXPECT_EQ(current().error, "对方音频采集已中断；请重新选择来源");
  EXPECT_FALSE(current().ready);

  ASSERT_EQ(value_of(request_listen_source(control.handle(), listen::ListenOff{})), 1u);
  // Selection, error and failures are awaited together, so the state left by the lost capture,
  // with one failure, cannot satisfy this.
  ASSERT_TRUE(wait_until([&] { return current().selection == 1 && !current().error && current().failures == 0; }));
  EXPECT_FALSE(current().ready);
}

}  // namespace
}  // namespace kelvra::app::workers
