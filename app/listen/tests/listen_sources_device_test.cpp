/*
 * Checks the list of listen sources against a real PulseAudio daemon that belongs to the test. One
 * test loads and unloads the listen cable and watches the meeting bus row come and go; the others
 * play silence with pacat and let the real capture program find it. Those results go through
 * listen_source_index and apply_device_catalog into a fake window, so the text the user would see
 * is checked too. Daemon and clients change on their own time, so the lists are polled.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "app/devices/device_catalog.h"
#include "app/listen/capturable_apps.h"
#include "app/listen/listen_sources.h"
#include "audio/audio_controller.h"
#include "platform/child_process.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/fake_capture/fake_capture_program.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/pulse/test_cable.h"
#include "testing/result_assertions.h"
#include "testing/wait_until.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::listen {
namespace {

using kelvra::testing::FakeCaptureProgram;
using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::ScopedPulseServer;
using kelvra::testing::ScratchSink;
using kelvra::testing::TestCable;
using kelvra::testing::wait_until;

// A daemon of the test's own, without devices but an anchor sink, so the
// listen cable can come and go.
struct ListenSourcesOnOwnDaemon : ::testing::Test {
  // These are fatal assertions: if the daemon is not running or the defaults are not pinned, the
  // test body is skipped, and a daemon that did not start shows its own log.
  void SetUp() override {
    ASSERT_TRUE(daemon.running()) << daemon.log();
    ASSERT_TRUE(daemon.pin_defaults(anchor));
  }
  // Runs before the members are destroyed, so the players are ended and collected while their
  // daemon is still up. A test may have started none, one or both.
  void TearDown() override {
    if (pacat) (void)platform::kill_and_wait_child(pacat->pid);
    if (second_pacat) (void)platform::kill_and_wait_child(second_pacat->pid);
  }
  // /dev/zero has no end, so the client keeps playing until TearDown kills it.
  platform::PipedChild play_on_anchor() {
    auto started = platform::spawn_piped_child(
        "/usr/bin/pacat",
        {"--server=" + daemon.server(), "--playback", "--device=" + anchor.name(), "--raw", "--format=s16le",
         "--rate=48000", "--channels=2", "/dev/zero"},
        "pacat");
    EXPECT_TRUE(started.ok()) << started.error().user_text;
    return value_of(std::move(started));
  }

  // The members below connect to this daemon, so it is declared first and destroyed last. For the
  // same reason routing comes after the controllers, routes and cables it is built from.
  PrivatePulseDaemon daemon{{.cables = false}};
  ScratchSink anchor{"Anchor", 48000, 2, daemon.server()};
  ScopedPulseServer aim{daemon.server()};
  audio_routing::AudioControllerRegistry controllers{[] { return audio::spawn_audio_controller(); }};
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables{platform::PulseClient(daemon.server())};
  audio_routing::AudioRouting routing{controllers, routes, cables};
  std::optional<platform::PipedChild> pacat;
  std::optional<platform::PipedChild> second_pacat;
};

TEST_F(ListenSourcesOnOwnDaemon, TheMeetingBusIsOfferedWhileTheListenCableIsThere) {
  // The listen route names the sink "listen", the same name the cable below is loaded with. With
  // another name the bus would not be offered.
  ASSERT_TRUE(routes.install({"", "", "listen", "listen_output"}).ok());
  FakeCaptureProgram program(KELVRA_FAKE_CAPTURE);
  // With no applications listed, the result is just the fixed rows and can be compared whole.
  program.prints("[]");
  auto sources_now = [&] {
    auto sources = listen::list_capturable_apps(routing, program.path(), ::getpid());
    EXPECT_TRUE(sources.ok()) << sources.error().user_text;
    // An empty list matches neither expected list, so a failed listing cannot pass for one of
    // them.
    return sources.ok() ? sources->sources : std::vector<listen::ListenSource>{};
  };
  const std::vector<listen::ListenSource> with_bus = {listen::ListenOff{}, listen::ListenMeetingBus{}, listen::ListenSystem{}};
  const std::vector<listen::ListenSource> without_bus = {listen::ListenOff{}, listen::ListenSystem{}};

  EXPECT_EQ(sources_now(), without_bus);
  {
    // The inner block sets the cable's lifetime: its destructor at the closing brace takes the
    // sink away, and the last wait sees the bus row go.
    TestCable cable(daemon.server(), {.sink_name = "listen", .hardware_id = "VBAudioHFVAIO", .description = "Hi-Fi"});
    ASSERT_TRUE(cable.loaded()) << cable.log();
    EXPECT_TRUE(wait_until([&] { return sources_now() == with_bus; }));
  }
  EXPECT_TRUE(wait_until([&] { return sources_now() == without_bus; }));
}

// The real capture program lists a client that plays on the daemon, and the
// row reaches the window's source picker.
TEST_F(ListenSourcesOnOwnDaemon, TheRealProgramListsAPlayingClient) {
  pacat.emplace(play_on_anchor());

  std::vector<listen::ListenApp> apps;
  auto lists_pacat = [&] {
    auto listed = listen::capturable_apps(KELVRA_AUDIO_HOST_PROGRAM, ::getpid());
    EXPECT_TRUE(listed.ok()) << listed.error().user_text;
    // Keeps the last list that was read, so the search after the wait looks through the same rows
    // the condition matched.
    if (listed.ok()) apps = listed->sources;
    return std::any_of(apps.begin(), apps.end(), [&](const listen::ListenApp& app) { return app.pid == pacat->pid; });
  };
  // Has to be fatal, because found is dereferenced below without a check against the end.
  ASSERT_TRUE(wait_until(lists_pacat));
  const auto found = std::find_if(apps.begin(), apps.end(), [&](const listen::ListenApp& app) { return app.pid == pacat->pid; });
  EXPECT_EQ(found->label, "pacat");
  EXPECT_TRUE(found->exe.ends_with("/pacat")) << found->exe;
  EXPECT_TRUE(found->start_time.has_value());

  devices::AudioRouteState state;
  state.source_rows = listen::listen_sources_with(apps, false);
  // The choice is looked up by executable path, not by process id. The lookup can add a row to
  // source_rows, so it has to run before the window is filled.
  state.selected_source = listen::listen_source_index(state.source_rows, store::ListenSourceSetting::app(found->exe));
  kelvra::testing::FakeMainWindow window;
  apply_device_catalog(window, state);
  const api::TextList& options = window.state().source_options;
  // Guards the indexing in the next line, which has no bounds check of its own.
  ASSERT_LT(window.state().source_index, static_cast<int>(options.size()));
  EXPECT_EQ(options[window.state().source_index], "pacat (" + std::to_string(pacat->pid) + ")");
}

// A second copy of the player starts: neither is offered, and the saved
// choice of the player says that several copies run.
TEST_F(ListenSourcesOnOwnDaemon, TwoCopiesOfOneProgramAreNotOfferedAndTheSavedChoiceSaysSo) {
  pacat.emplace(play_on_anchor());
  second_pacat.emplace(play_on_anchor());
  std::optional<listen::ListedSources<listen::ListenSource>> listed;
  ASSERT_TRUE(wait_until([&] {
    auto sources = listen::list_capturable_apps(routing, KELVRA_AUDIO_HOST_PROGRAM, ::getpid());
    if (sources.ok()) listed = value_of(std::move(sources));
    // Until both clients have been seen, a single pacat can be listed as an ordinary application,
    // so a good listing alone is not enough. The list that ended the wait stays in listed, with at
    // least one entry for front() below.
    return listed && !listed->repeated_exes.empty();
  }));
  const std::string exe = listed->repeated_exes.front();
  EXPECT_TRUE(exe.ends_with("/pacat")) << exe;
  for (const listen::ListenSource& source : listed->sources) {
    const auto* app = std::get_if<listen::ListenApp>(&source);
    // The label is evaluated only when the expectation fails, and then app is not null, so rows of
    // other kinds do no harm here.
    EXPECT_FALSE(app && app->exe == exe) << app->label;
  }

  devices::AudioRouteState state;
  state.source_rows = listed->sources;
  // The repeated executables let the lookup tell an application with several copies from one that
  // is not running. The row it adds carries that difference into the label.
  state.selected_source =
      listen::listen_source_index(state.source_rows, store::ListenSourceSetting::app(exe), listed->repeated_exes);
  kelvra::testing::FakeMainWindow window;
  apply_device_catalog(window, state);
  const api::TextList& options = window.state().source_options;
  ASSERT_LT(window.state().source_index, static_cast<int>(options.size()));
  EXPECT_EQ(options[window.state().source_index], "来源应用有多个实例 · pacat");
}

}  // namespace
}  // namespace kelvra::app::listen
