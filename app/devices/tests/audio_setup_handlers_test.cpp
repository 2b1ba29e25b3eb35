/*
 * Tests the audio setup handlers on a fake window, cable driver and format control, with the
 * worker starts in the test's hands. One thread source refuses each start, so the flags and saves
 * a handler makes at once are checked right after the call, and its failure path after the
 * dispatcher runs what is pending. The other holds the worker bodies, so a test can watch how long
 * they keep what they captured. Settings go to real files in a temporary folder, where a save can
 * be read back or made to fail.
 */
#include "app/devices/audio_setup_handlers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/devices/tests/audio_setup_fixture.h"
#include "base/environment.h"
#include "platform/fake/fake_cable_driver.h"
#include "platform/fake/fake_endpoint_format_control.h"
#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_dispatcher.h"

namespace kelvra::app::devices {
namespace {

// Counts the worker starts and refuses every one, as a system out of
// threads would; the refused job still reports to its continuation.
class RefusingThreads final : public window::WorkerThreads {
 public:
  Status start_detached(std::function<void()>) override {
    ++starts;
    return fail(ErrorKind::Io, "failed to spawn thread: Resource temporarily unavailable");
  }
  int starts = 0;
};

// Keeps every worker's body until the test runs them.
class HeldThreads final : public window::WorkerThreads {
 public:
  Status start_detached(std::function<void()> body) override {
    bodies.push_back(std::move(body));
    return {};
  }
  // The list is moved out first, so a body that starts another worker does not change the vector
  // being walked. The bodies are destroyed on return, which releases what they captured; the
  // lifetime test relies on this.
  void run_all() {
    auto taken = std::move(bodies);
    for (auto& body : taken) body();
  }
  std::vector<std::function<void()>> bodies;
};

class AudioSetupHandlers : public ::testing::Test, protected kelvra::app::testing::SettingsInFreshFolder {
 protected:
  AudioSetupHandlers() { dispatcher->start(); }

  kelvra::testing::WindowState& state() { return window->state(); }

  audio_routing::WindowsRouteRegistry routes;
  // The factory returns an error, so a handler that asks for a controller meets a failure and not
  // the machine's audio.
  audio_routing::AudioControllerRegistry controllers{
      [] { return Result<std::shared_ptr<audio::AudioController>>(fail(ErrorKind::Io, "no audio here")); }};
  platform::FakeCableDriver cables;
  std::shared_ptr<platform::FakeEndpointFormatControl> formats =
      std::make_shared<platform::FakeEndpointFormatControl>();
  std::shared_ptr<const platform::PulseClient> server = std::make_shared<const platform::PulseClient>();
  RefusingThreads threads;
  std::shared_ptr<kelvra::testing::ManualDispatcher> dispatcher = std::make_shared<kelvra::testing::ManualDispatcher>();
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  // Each call makes a new AudioRouteState, while the window, settings, store and fakes are shared.
  // A busy flag set in one context therefore does not leak into the next.
  AudioSetupContext context_on(window::WorkerThreads& workers) {
    return AudioSetupContext{api::MainWindowWeak(window),
                             dispatcher,
                             {controllers, routes, cables},
                             shared_settings,
                             shared_store,
                             formats,
                             server,
                             std::make_shared<AudioRouteState>(),
                             workers};
  }
  // Declared last because its initializer calls context_on, which reads the members above; members
  // are initialized in the order of their declaration.
  AudioSetupContext context = context_on(threads);
};

TEST_F(AudioSetupHandlers, DriverInstallShowsProgressAndARefusedWorkerClearsTheFlag) {
  state().driver_setup_open = true;
  install_virtual_devices(*window, context);
  EXPECT_TRUE(state().driver_installing);
  EXPECT_FALSE(state().driver_setup_open);
  EXPECT_EQ(state().notice_text, "正在安装虚拟声卡；系统音频将短暂中断");
  EXPECT_EQ(threads.starts, 1);

  // A second click while the first install is under way starts nothing.
  install_virtual_devices(*window, context);
  EXPECT_EQ(threads.starts, 1);

  // Until here the refusal is only queued, which is why the second click still found an install
  // under way. The continuation now lowers the flag and shows the error.
  dispatcher->run_pending();
  EXPECT_FALSE(state().driver_installing);
  EXPECT_TRUE(state().virtual_devices_missing);
  EXPECT_EQ(state().driver_install_failure, "虚拟声卡安装失败：failed to spawn thread: Resource temporarily unavailable");
}

TEST_F(AudioSetupHandlers, DismissingTheRecommendationIsSavedOrShownAsFailed) {
  dismiss_hifi_recommendation(*window, context);
  EXPECT_TRUE(state().audio_setup_confirmed);
  EXPECT_TRUE(store.load_settings().hifi_recommendation_dismissed);

  // Lowered by hand, so that it can be true at the end only if the second dismissal wrongly
  // confirms the setup.
  state().audio_setup_confirmed = false;
  // The first dismissal wrote settings.toml. It has to go, since break_saving creates a folder at
  // that very path and cannot do so over a file.
  std::filesystem::remove(settings_file());
  break_saving();
  dismiss_hifi_recommendation(*window, context);
  EXPECT_FALSE(state().audio_setup_confirmed);
  EXPECT_FALSE(state().notice_text.empty());
  // Already set by the first dismissal; the failed save does not take it back in memory.
  EXPECT_TRUE(settings.settings.hifi_recommendation_dismissed);
}

TEST_F(AudioSetupHandlers, CableTestForgetsTheVerifiedSignatureBeforeItRuns) {
  testing::CountedCatalogRequests catalog;
  session::NewSessionCommands session = session::new_session_commands(4, audio::new_playback_queue(1), audio::new_playback_queue(1));
  // The cable test asks for a device refresh when it ends, and this context leads that request to
  // the counted catalog.
  context.devices = std::make_shared<const DeviceChoiceContext>(DeviceChoiceContext{
      api::MainWindowWeak(window), context.state, shared_settings, shared_store, controllers, session.commands,
      session::MeetingActions{}, nullptr, nullptr, nullptr, catalog.refresh});
  // Starts from a verified state in both the settings and the window, so that starting the test
  // has something to withdraw.
  settings.settings.windows_cables_verified = "a:48000:2|b:48000:2";
  state().routes_verified = true;
  start_cable_test(*window, context);
  EXPECT_TRUE(state().audio_preparing);
  EXPECT_FALSE(state().routes_verified);
  EXPECT_EQ(store.load_settings().windows_cables_verified, "");
  EXPECT_EQ(threads.starts, 1);

  // The refused worker's failure reaches the test's continuation.
  dispatcher->run_pending();
  EXPECT_FALSE(state().audio_preparing);
  EXPECT_EQ(state().notice_text, "failed to spawn thread: Resource temporarily unavailable");
  // The refresh is asked for even though the test's worker never ran.
  EXPECT_EQ(catalog.count(), 1);
}

TEST_F(AudioSetupHandlers, CableTestWhoseSaveFailsDoesNotStart) {
  break_saving();
  start_cable_test(*window, context);
  EXPECT_FALSE(state().audio_preparing);
  EXPECT_FALSE(state().notice_text.empty());
  // The save comes before the worker: when it fails, no start is even attempted, so the refusing
  // threads count none.
  EXPECT_EQ(threads.starts, 0);
}

// Each guarded action does nothing while something holds the devices.
TEST_F(AudioSetupHandlers, GuardedActionsAreRefusedWhileBusy) {
  struct Case {
    const char* busy;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*make_busy)(AudioSetupContext&);
  };
  const Case cases[] = {
      {"translation", [](AudioSetupContext& c) { c.meeting_running = [] { return true; }; }},
      {"venue", [](AudioSetupContext& c) { c.venue_running = [] { return true; }; }},
      {"preparing", [](AudioSetupContext& c) { c.state->audio_preparing = true; }},
  };
  for (const auto& row : cases) {
    state() = kelvra::testing::WindowState();
    AudioSetupContext busy = context_on(threads);
    // Rules out an unready Hi-Fi Cable as the reason why use_hifi_cable does nothing, which leaves
    // the busy condition as the one under test.
    busy.state->hifi_cable_ready = true;
    row.make_busy(busy);
    // Cleared after the setup and right before the calls, so that whatever is in the record comes
    // from the three handlers.
    window->clear_record();
    start_cable_test(*window, busy);
    configure_hifi_cable(*window, busy);
    use_hifi_cable(*window, busy);
    EXPECT_TRUE(window->record().empty()) << row.busy;
  }
  EXPECT_EQ(threads.starts, 0);
  // The refusal comes before any look at the cable driver, not just before a worker is started.
  EXPECT_EQ(cables.readings(), 0);

  // Hi-Fi configuration also waits for a device refresh to end.
  state() = kelvra::testing::WindowState();
  DeviceRefresh refreshing;
  // Marks a refresh as still awaited. The fixture's context has no meeting, venue or preparation
  // running, so this alone must hold the configuration back.
  refreshing.shown->awaited = true;
  session::NewSessionCommands session = session::new_session_commands(4, audio::new_playback_queue(1), audio::new_playback_queue(1));
  context.devices = std::make_shared<const DeviceChoiceContext>(DeviceChoiceContext{
      api::MainWindowWeak(window), context.state, shared_settings, shared_store, controllers, session.commands,
      session::MeetingActions{}, nullptr, nullptr, nullptr, refreshing});
  window->clear_record();
  configure_hifi_cable(*window, context);
  EXPECT_TRUE(window->record().empty());
  EXPECT_EQ(threads.starts, 0);
}

TEST_F(AudioSetupHandlers, HifiConfigurationSetsItsFlagsAndStartsOneWorker) {
  // Leftovers of an earlier attempt: a new configuration must clear all three at its start, not
  // when its result comes in.
  state().hifi_setup_failed = true;
  state().audio_setup_message = "old";
  state().routes_verified = true;
  configure_hifi_cable(*window, context);
  EXPECT_TRUE(state().audio_preparing);
  EXPECT_TRUE(context.state->audio_preparing);
  EXPECT_TRUE(state().hifi_configuring);
  EXPECT_FALSE(state().hifi_setup_failed);
  EXPECT_EQ(state().audio_setup_message, "");
  EXPECT_FALSE(state().routes_verified);
  EXPECT_EQ(threads.starts, 1);

  // The refused start must undo the busy flags in the window and in the route state alike; one
  // left up in the route state would block the guarded actions for good.
  dispatcher->run_pending();
  EXPECT_FALSE(state().audio_preparing);
  EXPECT_FALSE(context.state->audio_preparing);
  EXPECT_FALSE(state().hifi_configuring);
  EXPECT_FALSE(state().audio_setup_message.empty());
}

// A worker may outlive the handlers that started it (the program ends while
// it runs): it keeps what it uses until it ends.
TEST_F(AudioSetupHandlers, AWorkerKeepsWhatItUsesUntilItEnds) {
  HeldThreads held;
  // Weak pointers watch the objects without keeping them alive.
  std::weak_ptr<platform::EndpointFormatControl> formats_watched;
  std::weak_ptr<store::SharedSettings> settings_watched;
  {
    AudioSetupContext holding = context_on(held);
    // An object of its own, because the fixture's `formats` member would keep the shared one alive
    // to the end of the test.
    holding.formats = std::make_shared<platform::FakeEndpointFormatControl>();
    formats_watched = holding.formats;
    configure_hifi_cable(*window, holding);
    // The held configuration has not finished, so its flag is still up and would make the cable
    // test refuse to start.
    holding.state->audio_preparing = false;
    // Replaced after the configuration has started, so its survival shows what the cable test's
    // worker holds.
    holding.settings = std::make_shared<store::SharedSettings>();
    settings_watched = holding.settings;
    start_cable_test(*window, holding);
  }
  // The context is gone by now. Two held bodies mean that both handlers got as far as a worker,
  // and only these can keep the watched objects.
  EXPECT_EQ(held.bodies.size(), 2u);
  EXPECT_FALSE(formats_watched.expired());
  EXPECT_FALSE(settings_watched.expired());

  held.run_all();
  // Both objects are gone before the dispatcher has run, so the results waiting there hold neither
  // of them.
  EXPECT_TRUE(formats_watched.expired());
  EXPECT_TRUE(settings_watched.expired());
  dispatcher->run_pending();
  EXPECT_FALSE(state().hifi_configuring);
}

TEST_F(AudioSetupHandlers, InstallerSetsEveryHandlerAndShowsNothingWhenDetectionFails) {
  // Makes the cable detection fail, so the cable text compared below has to remain that of a fresh
  // window state.
  cables.set_unreachable(true);
  int starts = 0;
  // The handlers keep the record they were given.
  install_audio_setup_handlers(*window, std::make_shared<const AudioSetupContext>(context), [&] { ++starts; });
  auto& callbacks = window->callbacks();
  EXPECT_TRUE(callbacks.configure_hifi_route.installed());
  EXPECT_TRUE(callbacks.open_cable_download_page.installed());
  EXPECT_TRUE(callbacks.open_sound_settings.installed());
  EXPECT_TRUE(callbacks.confirm_audio_setup.installed());
  EXPECT_TRUE(callbacks.test_cable_routes.installed());
  callbacks.start_translation.invoke();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(state().cable_status_text, kelvra::testing::WindowState().cable_status_text);

  callbacks.confirm_audio_setup.invoke();
  EXPECT_TRUE(state().audio_setup_confirmed);
}

}  // namespace
}  // namespace kelvra::app::devices
