#include "app/devices/catalog_drain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/devices/route_redetection.h"
#include "app/devices/tests/threadless_followers.h"
#include "app/store/settings_store.h"
#include "base/environment.h"
#include "base/log.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_timers.h"

namespace kelvra::app::devices {
namespace {

using audio_routing::DeviceEntry;
using audio_routing::WindowsAudioRoutes;
using workers::AudioCatalog;

const WindowsAudioRoutes hifi_routes{"", "", "hifi-render", "hifi-capture"};

// An output follower without a thread: its preference is what it was told.
std::shared_ptr<audio_routing::OutputFollower> threadless_output() {
  auto preference = std::make_shared<audio_routing::OutputFollower::Preference>();
  preference->value = audio_routing::DevicePreference::system_default();
  return std::make_shared<audio_routing::OutputFollower>(
      std::make_shared<audio_routing::FollowerShared<audio_routing::OutputFollowStatus>>(
          audio_routing::OutputFollowStatus{}),
      std::move(preference), std::thread());
}

// The catalog drain on manual timers: the worker answers on its own
// thread, so a test drains until what it waits for holds (10 s at most).
class DrainOnManualTimers {
 public:
  DrainOnManualTimers(CatalogDrainContext& context, const api::MainWindowWeak& weak)
      : answers(std::make_shared<CatalogAnswerWait>(timers, period)) {
    context.answers = answers;
    answers->set_drain([&context, weak] { catalog_drain_tick(weak, context); });
  }
  DrainOnManualTimers(const DrainOnManualTimers&) = delete;
  DrainOnManualTimers& operator=(const DrainOnManualTimers&) = delete;

  bool until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      timers.advance(period);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  bool until_answered() {
    return until([this] { return !answers->awaiting(); });
  }

  static constexpr std::chrono::milliseconds period{50};
  kelvra::testing::ManualTimers timers;
  std::shared_ptr<CatalogAnswerWait> answers;
};

// A gathering held until the test opens it; open at the latest when it goes.
class GatheringGate {
 public:
  GatheringGate() = default;
  GatheringGate(const GatheringGate&) = delete;
  GatheringGate& operator=(const GatheringGate&) = delete;
  ~GatheringGate() { open(); }

  void open() {
    if (opened_) return;
    opened_ = true;
    promise_.set_value();
  }
  std::shared_future<void> opening() const { return opening_; }

 private:
  std::promise<void> promise_;
  std::shared_future<void> opening_ = promise_.get_future().share();
  bool opened_ = false;
};

// Answers applied to a window, with settings in a fresh data folder, the
// process routes of the test's own and threadless followers.
class CatalogDrain : public ::testing::Test {
 protected:
  CatalogDrain() {
    environment.set("APPDATA", folder.path().string());
    context.routes->microphone_rows = {workers::InputOff{}};
    context.routes->source_rows = {listen::ListenOff{}, listen::ListenSystem{}};
    context.routes->selected_source = 1;
    context.routes->output_rows = {{audio_routing::DevicePreference::system_default(), "系统默认"}};
  }

  // Off and one microphone, system audio, one output.
  static workers::AudioCatalog catalog() {
    workers::AudioCatalog made;
    made.inputs = {workers::InputOff{}, workers::InputDevice{"mic-1", "Desk Mic"}};
    made.sources = {listen::ListenOff{}, listen::ListenSystem{}};
    made.outputs = {DeviceEntry{"hp", "Headphones", "hp", 48000}};
    made.default_output = std::string("hp");
    return made;
  }
  // Asked just now, unless told when.
  void apply(Result<workers::AudioCatalog> content, std::uint64_t request = 1,
             workers::SoundServerReach server = workers::SoundServerReach::Answers,
             std::chrono::steady_clock::time_point asked_at = std::chrono::steady_clock::now()) {
    apply_device_catalog_answer(*window, context, workers::DeviceCatalog{request, std::move(content), server, asked_at});
  }
  // What the meeting's start was told: a listing came, or failed.
  // The meeting runs, as its start would say.
  void meeting_runs(bool running) {
    context.meeting_running = [running] { return running; };
    // The status line's phase still follows the window's flag.
    window->state().translation_running = running;
  }
  void count_refreshes() {
    context.refreshed = [this](api::MainWindow&) { ++refreshed; };
    context.refresh_failed = [this](api::MainWindow&) { ++refresh_failed; };
  }

  kelvra::testing::TemporaryFolder folder;
  FakeEnvironment environment;
  std::shared_ptr<store::SettingsStore> shared_store = std::make_shared<store::SettingsStore>(environment);
  std::shared_ptr<store::SharedSettings> shared_settings = std::make_shared<store::SharedSettings>();
  store::SharedSettings& settings = *shared_settings;
  audio_routing::WindowsRouteRegistry registry;
  ThreadlessMicrophone microphone;
  std::shared_ptr<audio_routing::OutputFollower> output = threadless_output();
  CatalogDrainContext context{nullptr, AudioSetupRoutes{shared_settings, shared_store, registry},
                              std::make_shared<AudioRouteState>(), microphone.follower, output};
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  log::Capture log;
  int refreshed = 0;
  int refresh_failed = 0;
};

TEST_F(CatalogDrain, AFailedListingKeepsTheRowsAndSaysWhy) {
  auto& state = window->state();
  context.setup.refresh.shown->awaited = true;
  state.devices_refreshing = true;
  context.setup.refresh.shown->detection_pending = state.device_detection_pending = true;
  const AudioRouteState before = *context.routes;
  count_refreshes();

  // The window says why in its own words; the listing's text goes to the log.
  apply(fail(ErrorKind::Io, "audio process list exited exit 3"), 7);

  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_CATALOG failed request=7 error=audio process list exited exit 3").size(),
            1u);
  EXPECT_EQ(state.audio_setup_message, "无法列出正在播放声音的应用");
  EXPECT_FALSE(state.devices_refreshing);
  EXPECT_FALSE(state.device_detection_pending);
  EXPECT_FALSE(context.setup.refresh.shown->detection_pending);
  EXPECT_EQ(state.device_detection_result, "检测失败：无法列出正在播放声音的应用");
  EXPECT_EQ(state.notice_text, "刷新音频来源失败，保留原选择：无法列出正在播放声音的应用");
  EXPECT_EQ(refresh_failed, 1);
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(context.routes->source_rows, before.source_rows);
  EXPECT_EQ(context.routes->microphone_rows, before.microphone_rows);
}

// Without a sound server every request fails alike; the terminal gets one
// line per distinct failure, and again once a catalog came in between.
TEST_F(CatalogDrain, ALastingFailureIsLoggedOnce) {
  for (std::uint64_t request = 1; request <= 5; ++request) apply(fail(ErrorKind::Io, "no server"), request);
  apply(fail(ErrorKind::Io, "other"), 6);
  apply(fail(ErrorKind::Io, "other"), 7);
  apply(catalog(), 8);
  apply(fail(ErrorKind::Io, "other"), 9);

  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_CATALOG failed"),
            (std::vector<std::string>{"KELVRA_CATALOG failed request=1 error=no server",
                                      "KELVRA_CATALOG failed request=6 error=other",
                                      "KELVRA_CATALOG failed request=9 error=other"}));
  // The window still says why each time.
  EXPECT_EQ(window->state().notice_text, "刷新音频来源失败，保留原选择：设备出错");
}

// Without a sound server, or with one that does not answer, the window
// says that, once, in place of the listing's text; the next catalog takes
// the state and its notice down unless another notice replaced it meanwhile.
TEST_F(CatalogDrain, AGoneOrHungServerIsSaidSoUntilACatalogComes) {
  count_refreshes();
  struct Case {
    workers::SoundServerReach server;
    bool replaced;
    std::string_view text;
  };
  const Case cases[] = {
      {workers::SoundServerReach::Down, false, "声音服务器未运行"},
      {workers::SoundServerReach::Down, true, "声音服务器未运行"},
      {workers::SoundServerReach::NotResponding, false, "声音服务器无响应"},
  };
  int failures = 0;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.text);
    auto& state = window->state();
    context.setup.refresh.shown->awaited = true;
    state.devices_refreshing = state.device_detection_pending = true;
    context.setup.refresh.shown->detection_pending = true;
    apply(fail(ErrorKind::Io, "Cannot list the sound server's audio devices"), 1, row.server);
    EXPECT_TRUE(state.sound_server_down);
    EXPECT_EQ(state.sound_server_not_responding, row.server == workers::SoundServerReach::NotResponding);
    EXPECT_TRUE(context.routes->sound_server_down);
    EXPECT_EQ(state.notice_text, row.text);
    EXPECT_EQ(state.audio_setup_message, row.text);
    EXPECT_EQ(state.device_detection_result, "检测失败：" + std::string(row.text));
    EXPECT_EQ(refresh_failed, ++failures);

    if (row.replaced) state.notice_text = "余额不足";
    apply(catalog(), 2);
    EXPECT_FALSE(state.sound_server_down);
    EXPECT_FALSE(state.sound_server_not_responding);
    EXPECT_FALSE(context.routes->sound_server_down);
    EXPECT_FALSE(context.routes->last_listing_failed);
    EXPECT_EQ(state.notice_text, row.replaced ? "余额不足" : "");
  }
  // In Chinese in an English window too: the window words them.
  window->state().ui_english = true;
  context.setup.refresh.shown->awaited = true;
  apply(fail(ErrorKind::Io, "listing failed"), 3, workers::SoundServerReach::Down);
  EXPECT_EQ(window->state().audio_setup_message, "声音服务器未运行");
  context.setup.refresh.shown->awaited = true;
  apply(fail(ErrorKind::Io, "listing failed"), 4, workers::SoundServerReach::NotResponding);
  EXPECT_EQ(window->state().audio_setup_message, "声音服务器无响应");
}

// Only a listing asked once the server's trouble was seen is its answer:
// a catalog gathered before a freeze and drained in it brings its rows but
// leaves the trouble, its notice and the probe's count of answers as they
// were; the next one asked takes them down.
TEST_F(CatalogDrain, AListingAskedBeforeTheServersTroubleLeavesItUp) {
  auto& state = window->state();
  const auto before_the_freeze = std::chrono::steady_clock::now();
  apply(fail(ErrorKind::Io, "Cannot list the sound server's audio devices"), 1, workers::SoundServerReach::NotResponding);
  ASSERT_TRUE(state.sound_server_not_responding);
  ASSERT_EQ(state.notice_text, "声音服务器无响应");
  const std::uint64_t answers = context.routes->answered_listings;

  apply(catalog(), 2, workers::SoundServerReach::Answers, before_the_freeze);
  EXPECT_TRUE(state.sound_server_down);
  EXPECT_TRUE(state.sound_server_not_responding);
  EXPECT_TRUE(context.routes->sound_server_down);
  EXPECT_EQ(state.notice_text, "声音服务器无响应");
  EXPECT_EQ(context.routes->answered_listings, answers);
  EXPECT_EQ(context.routes->microphone_rows.size(), 2u) << "the rows still come";

  apply(catalog(), 3);
  EXPECT_FALSE(state.sound_server_down);
  EXPECT_FALSE(context.routes->sound_server_down);
  EXPECT_EQ(state.notice_text, "");
  EXPECT_EQ(context.routes->answered_listings, answers + 1);
}

// The setup guide's link to the sound settings shows while the setup
// message does: a failed refresh's message goes once a listing works, one
// that something else wrote stays.
TEST_F(CatalogDrain, AFailedRefreshsSetupMessageGoesWithTheNextCatalog) {
  context.setup.refresh.shown->awaited = true;
  apply(fail(ErrorKind::Io, "listing failed"), 1, workers::SoundServerReach::NotResponding);
  EXPECT_EQ(window->state().audio_setup_message, "声音服务器无响应");
  apply(catalog(), 2);
  EXPECT_EQ(window->state().audio_setup_message, "");

  window->state().audio_setup_message = "音频准备失败";
  apply(fail(ErrorKind::Io, "listing failed"), 3);  // nobody waited for it: the message is not its own
  apply(catalog(), 4);
  EXPECT_EQ(window->state().audio_setup_message, "音频准备失败");
}

TEST_F(CatalogDrain, AListingFailuresNoticeGoesWithTheNextCatalog) {
  apply(fail(ErrorKind::Io, "listing failed"));
  EXPECT_FALSE(window->state().sound_server_down);
  EXPECT_TRUE(context.routes->last_listing_failed);
  apply(catalog(), 2);
  EXPECT_EQ(window->state().notice_text, "");
}

// The meeting rows name the cable's endpoint as soon as a catalog lists it,
// not only at start-up.
TEST_F(CatalogDrain, MeetingLabelsFollowTheCatalog) {
  settings.settings.windows_audio.speak_capture_id = "kelvra_speak_cable_output";
  workers::AudioCatalog without = catalog();
  apply(without);
  EXPECT_EQ(window->state().meeting_mic_label, "设备未连接 · 虚拟麦克风");

  workers::AudioCatalog with = catalog();
  with.endpoints.push_back(audio::AudioDevice{.id = "kelvra_speak_cable_output", .label = "CABLE Output"});
  apply(with, 2);
  EXPECT_EQ(window->state().meeting_mic_label, "CABLE Output");
}

TEST_F(CatalogDrain, TheMeetingBusIsOfferedOnlyForTheSavedListenCable) {
  struct Case {
    WindowsAudioRoutes detected;
    WindowsAudioRoutes saved;
    bool offered;
  };
  const Case cases[] = {
      {hifi_routes, hifi_routes, true},
      {hifi_routes, {"", "", "hifi-render", "other-capture"}, false},
      {hifi_routes, {}, false},
      {{"", "", "hifi-render", ""}, {"", "", "hifi-render", ""}, false},  // no capture end
  };
  for (const Case& c : cases) {
    workers::AudioCatalog made = catalog();
    made.cables.routes = c.detected;
    store::Settings saved;
    saved.windows_audio = c.saved;
    saved.listen_source = store::ListenSourceSetting::meeting_bus();
    const AudioRouteRows rows = build_audio_route_rows(made, saved);
    if (c.offered) {
      EXPECT_EQ(rows.source_rows,
                (std::vector<listen::ListenSource>{listen::ListenOff{}, listen::ListenMeetingBus{}, listen::ListenSystem{}}));
      EXPECT_EQ(rows.selected_source, 1u);
    } else {
      // The saved choice stays visible as a row of its own at the end.
      EXPECT_EQ(rows.source_rows.size(), 3u);
      EXPECT_EQ(rows.selected_source, 2u);
    }
  }
}

TEST_F(CatalogDrain, ACatalogReplacesTheRowsAndTellsTheFollowers) {
  struct Case {
    bool running;
    bool microphone_ready;
    std::vector<std::optional<audio_routing::DevicePreference>> told;
  };
  for (const Case& c : {Case{false, true, {}}, Case{true, false, {audio_routing::DevicePreference::id("mic-1")}}}) {
    SCOPED_TRACE(c.running);
    context.routes->microphone_rows = {workers::InputOff{}};
    context.routes->selected_microphone = 0;
    context.routes->selected_output = 0;
    context.routes->output_rows = {{audio_routing::DevicePreference::system_default(), "系统默认"}};
    context.routes->playback_ready = true;
    settings.settings.mic_source = audio_routing::DevicePreference::id("mic-1");
    settings.settings.listen_output = audio_routing::DevicePreference::id("hp");
    meeting_runs(c.running);
    window->state().status_text = "准备就绪";

    apply(catalog(), 3);

    EXPECT_EQ(context.routes->selected_microphone, 1u);
    EXPECT_EQ(context.routes->microphone_ready, c.microphone_ready);
    EXPECT_EQ(microphone.selections(), c.told);
    EXPECT_EQ(output->preference(), audio_routing::DevicePreference::id("hp"));
    EXPECT_FALSE(context.routes->playback_ready);
    // The rows show the refresh; the status line keeps its word.
    EXPECT_EQ(window->state().status_text, "准备就绪");
    EXPECT_EQ(window->state().input_summary, "输入 Desk Mic");
    EXPECT_EQ(window->state().output_index, 1);
    EXPECT_EQ(log.matching(log::Stream::Out, "KELVRA_CATALOG applied request=3").size(), c.running ? 2u : 1u);
  }
}

TEST_F(CatalogDrain, TheSameChoicesLeaveTheFollowersAlone) {
  settings.settings.mic_source = audio_routing::DevicePreference::off();
  context.routes->playback_ready = true;
  window->state().device_detection_pending = context.setup.refresh.shown->detection_pending = true;
  apply(catalog());
  EXPECT_TRUE(context.routes->playback_ready);
  EXPECT_TRUE(microphone.selections().empty());
  EXPECT_FALSE(window->state().device_detection_pending);
  EXPECT_TRUE(window->state().device_detection_result.starts_with("检测完成 · ")) << window->state().device_detection_result;
}

// A second copy of the captured application starts: the list leaves both
// out, but the one a meeting captures keeps its row; outside a meeting the
// saved choice says that several copies run, never that none does.
TEST_F(CatalogDrain, ASecondCopyOfTheCapturedAppLeavesItsRowAlone) {
  const listen::ListenApp firefox{77, "/usr/lib/firefox/firefox", "Firefox", 4100};
  struct Case {
    bool running;
    listen::ListenSource row;
    const char* label;
  };
  const Case cases[] = {
      {true, firefox, "Firefox (4100)"},
      // Named as the list last gave it; the path is for the log.
      {false, listen::ListenMissingApp{firefox.exe, true, "Firefox"}, "来源应用有多个实例 · Firefox"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.running);
    context.routes->source_rows = {listen::ListenOff{}, listen::ListenSystem{}, firefox};
    context.routes->selected_source = 2;
    settings.settings.listen_source = store::ListenSourceSetting::app(firefox.exe);
    meeting_runs(c.running);
    workers::AudioCatalog two_copies = catalog();
    two_copies.repeated_apps = {firefox.exe};
    apply(two_copies);
    ASSERT_LT(context.routes->selected_source, context.routes->source_rows.size());
    EXPECT_EQ(context.routes->source_rows[context.routes->selected_source], c.row);
    const api::TextList& options = window->state().source_options;
    ASSERT_LT(window->state().source_index, static_cast<int>(options.size()));
    EXPECT_EQ(options[window->state().source_index], c.label);
  }
}

// The meeting's start hears of each catalog once it is applied, with the
// window showing it.
TEST_F(CatalogDrain, AnAppliedCatalogTellsTheMeetingStart) {
  context.refreshed = [this](api::MainWindow&) {
    ++refreshed;
    EXPECT_FALSE(window->state().microphone_rows.empty());
  };
  apply(catalog());
  EXPECT_EQ(refreshed, 1);
}

// A changed default microphone reaches the follower and the picker with the
// next catalog of a meeting.
TEST_F(CatalogDrain, ANewDefaultMicrophoneIsFollowedInAMeeting) {
  settings.settings.mic_source = audio_routing::DevicePreference::system_default();
  meeting_runs(true);
  workers::AudioCatalog before = catalog();
  before.default_input_id = "mic-1";
  apply(before);
  workers::AudioCatalog after = catalog();
  after.inputs = {workers::InputOff{}, workers::InputDevice{"mic-2", "Headset Mic"}};
  after.default_input_id = "mic-2";
  apply(after, 2);
  EXPECT_EQ(microphone.selections(), (std::vector<std::optional<audio_routing::DevicePreference>>{audio_routing::DevicePreference::id("mic-1"), audio_routing::DevicePreference::id("mic-2")}));
  EXPECT_EQ(window->state().microphone_index, 1);
  EXPECT_EQ(window->state().input_summary, "输入 Headset Mic");
  EXPECT_FALSE(context.routes->microphone_ready);  // until the follower captures it
}

// The only microphone unplugged (the server then offers a monitor, which
// the catalog leaves out): the lost one stays chosen and retried, until a
// microphone is the default again.
TEST_F(CatalogDrain, ADefaultMicrophoneThatLeftWithNoneToFollowStaysChosen) {
  settings.settings.mic_source = audio_routing::DevicePreference::system_default();
  meeting_runs(true);
  workers::AudioCatalog before = catalog();
  before.default_input_id = "mic-1";
  apply(before);
  workers::AudioCatalog none = catalog();
  none.inputs = {workers::InputOff{}};
  apply(none, 2);
  EXPECT_EQ(microphone.selections(), (std::vector<std::optional<audio_routing::DevicePreference>>{audio_routing::DevicePreference::id("mic-1")}));
  EXPECT_EQ(window->state().microphone_index, 1);
  // Named as it was last listed, and as the default the user follows.
  EXPECT_EQ(window->state().input_summary, "输入 设备未连接 · Desk Mic");
  EXPECT_TRUE(context.routes->microphone_follows_default);
  apply(none, 3);
  EXPECT_EQ(window->state().input_summary, "输入 设备未连接 · Desk Mic");
  EXPECT_TRUE(microphone.selections().empty());
  EXPECT_EQ(window->state().microphone_index, 1);
  workers::AudioCatalog back = catalog();
  back.inputs = {workers::InputOff{}, workers::InputDevice{"mic-2", "Headset Mic"}};
  back.default_input_id = "mic-2";
  apply(back, 4);
  EXPECT_EQ(microphone.selections(), (std::vector<std::optional<audio_routing::DevicePreference>>{audio_routing::DevicePreference::id("mic-2")}));
  EXPECT_EQ(window->state().input_summary, "输入 Headset Mic");
}

// A chosen microphone unplugged keeps the name it was listed with; one
// never listed in this run is named by its id.
TEST_F(CatalogDrain, AChosenMicrophoneThatLeftIsNamedByItsLastDescription) {
  settings.settings.mic_source = audio_routing::DevicePreference::id("mic-1");
  apply(catalog());
  EXPECT_FALSE(context.routes->microphone_follows_default);
  workers::AudioCatalog none = catalog();
  none.inputs = {workers::InputOff{}};
  apply(none, 2);
  EXPECT_EQ(window->state().input_summary, "输入 设备未连接 · Desk Mic");

  settings.settings.mic_source = audio_routing::DevicePreference::id("never-seen");
  apply(none, 4);
  EXPECT_EQ(window->state().input_summary, "输入 设备未连接 · never-seen");
}

TEST_F(CatalogDrain, ListingsAreAskedForWhileSomethingAwaitsOne) {
  auto worker = workers::spawn_audio_catalog([] { return Result<workers::AudioCatalog>(workers::AudioCatalog()); });
  ASSERT_TRUE(worker.ok());
  context.catalog = std::move(worker.value());
  const api::MainWindowWeak weak(window);
  struct Case {
    const char* name;
    bool missing = false;
    bool server_trouble = false;  // the virtual microphone failed on the server
    bool installing = false;
    bool automatic = false;
    WindowsAudioRoutes saved{};
    bool failed = false;
    bool running = false;
    const char* microphone = "off";
    bool microphone_ready = false;
    bool playback_ready = true;
    bool asks = false;
  };
  const Case cases[] = {
      {.name = "missing, never set", .missing = true, .asks = true},
      {.name = "missing, automatic", .missing = true, .automatic = true, .saved = hifi_routes, .asks = true},
      {.name = "missing, set by hand", .missing = true, .saved = hifi_routes},
      {.name = "present", .automatic = true},
      {.name = "present, lost to the server", .server_trouble = true, .automatic = true, .saved = hifi_routes,
       .asks = true},
      {.name = "present, lost to the server, set by hand", .server_trouble = true, .saved = hifi_routes},
      {.name = "installing", .missing = true, .installing = true, .automatic = true, .failed = true},
      {.name = "last listing failed", .saved = hifi_routes, .failed = true, .asks = true},
      {.name = "idle, microphone waiting", .saved = hifi_routes, .microphone = "uid:mic-1", .playback_ready = false},
      {.name = "meeting, all ready", .saved = hifi_routes, .running = true, .microphone = "uid:mic-1",
       .microphone_ready = true},
      {.name = "meeting, microphone off", .saved = hifi_routes, .running = true},
      {.name = "meeting, microphone waiting", .saved = hifi_routes, .running = true, .microphone = "uid:mic-1",
       .asks = true},
      {.name = "meeting, output waiting", .saved = hifi_routes, .running = true, .microphone = "uid:mic-1",
       .microphone_ready = true, .playback_ready = false, .asks = true},
      {.name = "meeting, default microphone", .saved = hifi_routes, .running = true, .microphone = "default",
       .microphone_ready = true, .asks = true},
  };
  std::uint64_t issued = 0;
  for (const Case& c : cases) {
    context.routes->virtual_devices_missing = c.missing;
    context.routes->driver_installing = c.installing;
    meeting_runs(c.running);
    settings.settings.windows_audio_auto = c.automatic;
    settings.settings.windows_audio = c.saved;
    settings.settings.mic_source = audio_routing::device_preference_from_text(c.microphone);
    AudioRouteState& routes = *context.routes;
    routes.microphone_rows = {workers::InputOff{}, workers::InputDevice{"mic-1", "Desk Mic"}};
    routes.selected_microphone = std::string_view(c.microphone) == "off" ? 0 : 1;
    routes.microphone_ready = c.microphone_ready;
    routes.playback_ready = c.playback_ready;
    routes.last_listing_failed = c.failed;
    routes.virtual_mic_server_trouble = c.server_trouble;
    catalog_request_tick(weak, context);
    if (c.asks) ++issued;
    // Request ids count every request, so the next one tells whether the tick asked.
    EXPECT_EQ(value_of(workers::request_device_catalog(*context.catalog)), ++issued) << c.name;
  }
}

// The drain wakes only between a request and its answer; a request during
// a wait starts no second drain, and one after the close starts none.
TEST_F(CatalogDrain, TheDrainRunsOnlyWhileAnAnswerIsAwaited) {
  using namespace std::chrono_literals;
  auto worker = workers::spawn_audio_catalog([] { return Result<workers::AudioCatalog>(catalog()); });
  ASSERT_TRUE(worker.ok());
  context.catalog = std::move(worker.value());
  const api::MainWindowWeak weak(window);
  DrainOnManualTimers drain(context, weak);
  kelvra::testing::ManualTimers& timers = drain.timers;
  const std::shared_ptr<CatalogAnswerWait>& answers = drain.answers;

  timers.advance(1s);
  EXPECT_EQ(timers.active(), 0u);

  context.routes->virtual_mic_ready = true;  // so the catalog leaves nothing missing
  context.routes->last_listing_failed = true;
  catalog_request_tick(weak, context);
  catalog_request_tick(weak, context);
  EXPECT_TRUE(answers->awaiting());
  EXPECT_EQ(timers.active(), 1u);
  drain.until_answered();
  EXPECT_FALSE(answers->awaiting());
  EXPECT_EQ(timers.active(), 0u);
  EXPECT_EQ(log.matching(log::Stream::Out, "KELVRA_CATALOG applied"),
            (std::vector<std::string>{"KELVRA_CATALOG applied request=2"}));
  // A success is no failure: nothing of it on the error stream.
  EXPECT_TRUE(log.matching(log::Stream::Err, "KELVRA_CATALOG applied").empty());
  EXPECT_FALSE(context.routes->last_listing_failed);

  // Nothing asks now that the listing came: no request, no drain.
  catalog_request_tick(weak, context);
  EXPECT_FALSE(answers->awaiting());

  context.routes->last_listing_failed = true;
  catalog_request_tick(weak, context);
  drain.until_answered();
  EXPECT_EQ(log.matching(log::Stream::Out, "KELVRA_CATALOG applied request=3").size(), 1u);
  EXPECT_EQ(timers.repeating_started(), (std::vector<std::chrono::milliseconds>{50ms, 50ms}));

  answers->close();
  context.routes->last_listing_failed = true;
  catalog_request_tick(weak, context);
  EXPECT_FALSE(answers->awaiting());
  EXPECT_EQ(timers.active(), 0u);
}

// A request made while the worker gathers for an older one: the older
// answer is applied, and the drain goes on until the newest one comes, so
// that answer is not left waiting for whatever asks next.
TEST_F(CatalogDrain, AnOlderAnswerLeavesTheNewestRequestAwaited) {
  GatheringGate first;
  GatheringGate second;
  std::atomic<int> gatherings{0};
  auto worker = workers::spawn_audio_catalog(
      [&gatherings, first_opening = first.opening(), second_opening = second.opening()] {
        (++gatherings == 1 ? first_opening : second_opening).wait();
        return Result<workers::AudioCatalog>(catalog());
      });
  ASSERT_TRUE(worker.ok());
  context.catalog = std::move(worker.value());
  const api::MainWindowWeak weak(window);
  DrainOnManualTimers drain(context, weak);
  const auto applied = [&](std::string_view line) {
    return log.matching(log::Stream::Out, std::string(line)).size() == 1;
  };

  context.routes->virtual_mic_ready = true;
  context.routes->last_listing_failed = true;
  catalog_request_tick(weak, context);
  ASSERT_TRUE(drain.until([&] { return gatherings.load() == 1; }));
  catalog_request_tick(weak, context);
  first.open();
  ASSERT_TRUE(drain.until([&] { return applied("KELVRA_CATALOG applied request=1"); }));
  EXPECT_TRUE(drain.answers->awaiting());

  second.open();
  EXPECT_TRUE(drain.until([&] { return applied("KELVRA_CATALOG applied request=2"); }));
  EXPECT_FALSE(drain.answers->awaiting());
}

TEST_F(CatalogDrain, NoWaitingAnswerWritesNothing) {
  auto worker = workers::spawn_audio_catalog([] { return Result<workers::AudioCatalog>(workers::AudioCatalog()); });
  ASSERT_TRUE(worker.ok());
  context.catalog = std::move(worker.value());
  catalog_drain_tick(api::MainWindowWeak(window), context);
  EXPECT_TRUE(window->record().empty());
}

}  // namespace
}  // namespace kelvra::app::devices
