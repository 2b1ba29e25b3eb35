/*
 * Checks how the result of an audio preflight is applied to a start that waits for it. A result
 * for a cancelled or older start only clears flags; a failed one, or one whose selections changed
 * meanwhile, returns the start to idle with a notice; a good one saves the routes and moves the
 * start on to the device refresh. pending_start must run before outcome, because it sets the
 * generation and the asked service that the outcome carries back.
 */
#include "app/meeting/preflight_result.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/devices/tests/audio_setup_fixture.h"
#include "base/log.h"

namespace kelvra::app::meeting {
namespace {

using testing::ready_detection;

constexpr const char* preflight_failed_zh =
    "音频准备失败，请在音频设备设置中重新检测 Hi-Fi Cable，或检查 Windows 声音设置后重试。";

// Holds one start and the page and audio state it shares with the test, so a test can alter a
// selection between the start of the wait and the arrival of the result.
class PreflightResult : public ::testing::Test, protected testing::AudioSetupFixture {
 protected:
  // A start waiting for its preflight, with everything the preflight checks
  // as the start left it.
  void pending_start() {
    auto& state = window.state();
    state.signed_in = true;
    page->number = api::page_number(api::MainPage::Meeting);
    state.service_index = 2;
    state.managed_access = false;
    settings.settings.listen_source = store::ListenSourceSetting::meeting_bus();
    settings.settings.windows_audio = detection.routes;
    // A planted value that tells the paths apart: it survives when the result is refused for a
    // changed selection, and is empty once the routes have been applied.
    settings.settings.windows_cables_verified = "old signature";
    asked = {api::ProviderKind::GeminiLiveTranslate, false};
    generation = start.wait_for_preflight(window, "audio key", asked);
  }

  // Reads the members at the time of the call, so a change made to asked after pending_start ends
  // up in the outcome.
  AudioPreflightOutcome outcome() const { return {detection.routes, generation, detection, asked}; }

  // The whole failure path in one place: a single log line with the given error, an idle start,
  // and the same words in both messages. The catalog count stays 0, where a successful preflight
  // makes it 1.
  void expect_preflight_failure(const std::string& logged) {
    const auto& state = window.state();
    EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_HIFI"),
              std::vector<std::string>{"KELVRA_HIFI start_preflight_failed error=" + logged});
    EXPECT_EQ(start.state(), MeetingStartState::Idle);
    EXPECT_FALSE(state.audio_preparing);
    EXPECT_EQ(state.status_text, "准备就绪");
    // In Chinese in either window, which words it.
    EXPECT_EQ(state.audio_setup_message, preflight_failed_zh);
    EXPECT_EQ(state.notice_text, state.audio_setup_message);
    EXPECT_EQ(catalog.count(), 0);
  }

  std::shared_ptr<session::ShownPage> page = std::make_shared<session::ShownPage>();
  std::shared_ptr<devices::AudioRouteState> audio = std::make_shared<devices::AudioRouteState>();
  // Has to stay below page and audio: members are initialized in declaration order, and this one
  // is built from both pointers.
  MeetingStart start{audio, page};
  StartAsked asked;
  std::uint32_t generation = 0;
  audio_routing::WindowsCableDetection detection = ready_detection();
  // The member shares its name with the namespace, yet log::Stream still resolves, because a name
  // before :: is looked up only among namespaces and types.
  log::Capture log;
};

TEST_F(PreflightResult, CancelledPreflightOnlyClearsItsFlags) {
  pending_start();
  window.state().hifi_configuring = true;
  start.cancel_wait(window);
  // Forgets the writes made by the setup and the cancel, so the list below is exactly what
  // applying the result wrote, in order.
  window.clear_record();
  apply_audio_preflight_result(window, start, setup, outcome());
  EXPECT_EQ(window.record(), (std::vector<std::string>{"hifi_configuring=false", "audio_preparing=false"}));

  // A result from an older start than the one waiting now.
  pending_start();
  window.clear_record();
  // One generation behind the waiting start, so the result is not meant for it. The start must
  // stay in Preflight, still able to take its own result.
  apply_audio_preflight_result(window, start, setup, {detection.routes, generation - 1, detection, {}});
  EXPECT_EQ(window.record(), (std::vector<std::string>{"hifi_configuring=false", "audio_preparing=false"}));
  EXPECT_EQ(start.state(), MeetingStartState::Preflight);

  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(std::filesystem::exists(settings_file()));
}

TEST_F(PreflightResult, PreflightFailsWhenItsSelectionChanged) {
  // The first three change the settings or the shown page under the waiting start. The last two
  // change asked, so the result comes back for another service or account choice than the start
  // was given.
  const std::function<void()> changes[] = {
      [this] { settings.settings.listen_source = store::ListenSourceSetting::system(); },
      [this] { settings.settings.windows_audio.listen_render_id = "other"; },
      [this] { page->number = api::page_number(api::MainPage::History); },
      [this] { asked.service = api::ProviderKind::QwenLiveTranslate; },
      [this] { asked.managed = true; },
  };
  int index = 0;
  for (const auto& change : changes) {
    SCOPED_TRACE(index++);
    // A fresh capture for each round, since the check expects exactly one line and not one more
    // each time.
    log::Capture attempt;
    // Sets the source, routes, page and asked values again, which undoes the previous round's
    // change and leaves each round with only its own.
    pending_start();
    change();
    apply_audio_preflight_result(window, start, setup, outcome());
    const auto& state = window.state();
    EXPECT_EQ(attempt.matching(log::Stream::Err, "KELVRA_HIFI"),
              std::vector<std::string>{"KELVRA_HIFI start_preflight_failed error=Audio or account selection "
                                       "changed; start again"});
    EXPECT_FALSE(state.audio_preparing);
    EXPECT_EQ(state.notice_text, preflight_failed_zh);
    // The selections are compared before the settings are touched, so a refused result leaves the
    // stored signature alone.
    EXPECT_EQ(settings.settings.windows_cables_verified, "old signature");
    EXPECT_EQ(start.state(), MeetingStartState::Idle);
  }
  EXPECT_EQ(catalog.count(), 0);
}

TEST_F(PreflightResult, PreflightErrorAndFailedSaveTakeTheFailurePath) {
  pending_start();
  // An English window still gets the Chinese constant in its state, as the helper expects.
  window.state().ui_english = true;
  apply_audio_preflight_result(window, start, setup,
                               {detection.routes, generation, fail(ErrorKind::Io, "Set audio format: busy"), {}});
  expect_preflight_failure("Set audio format: busy");

  log::Capture again;
  pending_start();
  window.state().ui_english = false;
  // The preflight itself succeeds this time; only writing the settings fails, and that must end in
  // the same notice.
  break_saving();
  apply_audio_preflight_result(window, start, setup, outcome());
  const auto lines = again.matching(log::Stream::Err, "KELVRA_HIFI start_preflight_failed error=");
  ASSERT_EQ(lines.size(), 1u);
  // The wording of the save error is not fixed here, only that some text follows the prefix.
  EXPECT_GT(lines[0].size(), std::string("KELVRA_HIFI start_preflight_failed error=").size());
  EXPECT_EQ(window.state().notice_text, preflight_failed_zh);
  // The routes stay applied in memory.
  EXPECT_TRUE(settings.settings.windows_cables_verified.empty());
}

// A preflight that failed while the sound server was gone or did not answer
// says so in the server's words, as the server's notice: the listing that
// finds the server back takes it down. A server that answers leaves the
// preflight's own words.
TEST_F(PreflightResult, APreflightFailedWithoutTheSoundServerShowsTheServersWords) {
  struct Case {
    workers::SoundServerReach server;
    const char* notice;
  };
  for (const Case& c : {Case{workers::SoundServerReach::Answers, preflight_failed_zh},
                        Case{workers::SoundServerReach::NotResponding, "声音服务器无响应"},
                        Case{workers::SoundServerReach::Down, "声音服务器未运行"}}) {
    SCOPED_TRACE(c.notice);
    *audio = devices::AudioRouteState{};
    pending_start();
    AudioPreflightOutcome failed{detection.routes, generation, fail(ErrorKind::Io, "cubeb context: Error"), asked};
    // Set after construction, since the braces above leave this field at its default.
    failed.server = c.server;
    apply_audio_preflight_result(window, start, setup, std::move(failed));
    const auto& state = window.state();
    // Down and NotResponding both count as trouble, so sound_server_down is true for either and
    // only the notice text tells them apart.
    const bool server_trouble = c.server != workers::SoundServerReach::Answers;
    EXPECT_EQ(start.state(), MeetingStartState::Idle);
    EXPECT_FALSE(state.audio_preparing);
    EXPECT_EQ(state.notice_text, c.notice);
    EXPECT_EQ(audio->listing_notice.text, server_trouble ? c.notice : "");
    EXPECT_EQ(audio->sound_server_down, server_trouble);
    EXPECT_EQ(state.sound_server_down, server_trouble);
    EXPECT_EQ(state.meeting_start_label, server_trouble ? c.notice : "选择音频来源");
    // The server's words go to the notice and the start label only; the setup message stays empty
    // so that it does not blame the cable.
    EXPECT_EQ(state.audio_setup_message, server_trouble ? "" : preflight_failed_zh);
  }
}

TEST_F(PreflightResult, SuccessfulPreflightHandsTheStartToTheDeviceRefresh) {
  pending_start();
  apply_audio_preflight_result(window, start, setup, outcome());
  const auto& state = window.state();
  EXPECT_TRUE(state.hifi_setup_failed);
  EXPECT_EQ(start.state(), MeetingStartState::DeviceRefresh);
  EXPECT_EQ(state.meeting_start_state, static_cast<int>(MeetingStartState::DeviceRefresh));
  // Still preparing, because the start has only moved from one wait to the next.
  EXPECT_TRUE(state.audio_preparing);
  EXPECT_TRUE(state.hifi_cable_ready);
  EXPECT_EQ(catalog.count(), 1);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(settings.settings.windows_cables_verified.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(settings_file()));
  // Loads the settings again through the store, which shows that the routes were written and not
  // just held in memory.
  EXPECT_EQ(store.load_settings().windows_audio, detection.routes);
  // An assert, because the next line reads through the result and needs it to hold a value.
  ASSERT_TRUE(routes.current().ok());
  EXPECT_EQ(routes.current()->listen_capture_id, "listen_output");
}

}  // namespace
}  // namespace kelvra::app::meeting
