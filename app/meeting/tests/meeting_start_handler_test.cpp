#include "app/meeting/meeting_start_handler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "api/runtime_text.h"
#include "app/devices/route_redetection.h"
#include "app/meeting/tests/meeting_handler_fixture.h"
#include "app/store/settings_store.h"
#include "base/environment.h"
#include "base/log.h"
#include "testing/window/manual_dispatcher.h"

namespace kelvra::app::meeting {
namespace {

using api::MeetingDirection;
using managed::StartReadiness;
using providers::ProviderKind;

class MeetingStartHandler : public ::testing::Test, protected MeetingStartObjects {};

TEST_F(MeetingStartHandler, NoReadyRouteOpensNothingAndQueuesNothing) {
  start_meeting_directions(weak_, start_, ProviderKind::DoubaoAst, true);
  EXPECT_TRUE(queued_stops().empty());
  EXPECT_TRUE(record_directions().empty());
  EXPECT_EQ(context_.start->pending_starts(), session::PendingStarts{});
  EXPECT_EQ(window_->state().session_elapsed_text, "00:00");
}

TEST_F(MeetingStartHandler, ListenOnlyStopsAndArmsListenAndOpensTheRecord) {
  listen_ready();
  start_meeting_directions(weak_, start_, ProviderKind::DoubaoAst, true);

  EXPECT_EQ(queued_stops(), (std::vector<std::pair<MeetingDirection, std::uint64_t>>{{MeetingDirection::Listen, 1}}));
  EXPECT_EQ(context_.start->pending_starts()[1], (session::PendingStart{true, 1}));
  EXPECT_FALSE(context_.start->pending_starts()[0].pending);
  EXPECT_FALSE(start_.routes->source_ready);
  EXPECT_EQ(source_requests(), std::vector<listen::ListenSource>{listen::ListenSystem{}});
  EXPECT_EQ(record_directions(), std::vector<std::string>{"Doubao AST 2.0 · managed | 中文 ⇄ English"});
  const auto active = active_record();
  ASSERT_TRUE(active);
  EXPECT_EQ(context_.commands.archive_context->get(), active);
}

// A saved application that runs twice cannot feed Listen: the start says so
// (the microphone's worker is absent here, so Speak cannot start either);
// one that does not run is what the picker shows.
TEST_F(MeetingStartHandler, ASavedSourceRunningTwiceIsSaidAtTheStart) {
  for (const bool several : {true, false}) {
    SCOPED_TRACE(several);
    start_.routes->source_rows = {listen::ListenOff{}, listen::ListenSystem{},
                                  listen::ListenMissingApp{"/usr/bin/firefox", several}};
    start_.routes->selected_source = 2;
    start_meeting_directions(weak_, start_, ProviderKind::DoubaoAst, true);
    EXPECT_EQ(window_->state().notice_text, several ? "来源应用有多个实例，请重新选择" : "");
    EXPECT_EQ(context_.start->pending_starts(), session::PendingStarts{});
  }
  EXPECT_EQ(api::translate_runtime_text("来源应用有多个实例，请重新选择", true),
            "Several copies of the source app are running; choose one again");
}

TEST_F(MeetingStartHandler, QwenRecordNamesAllFourLanguagesInTheInterfaceLanguage) {
  listen_ready();
  context_.meeting_pair->pair = *api::resolve_split_pair("zh", "en", "ja", "zh");
  window_->state().ui_english = true;
  start_meeting_directions(weak_, start_, ProviderKind::QwenLiveTranslate, false);
  EXPECT_EQ(record_directions(),
            std::vector<std::string>{
                "qwen3.8-livetranslate-flash-realtime · personal_key | Chinese → English / Japanese → Chinese"});
  EXPECT_EQ(context_.history->lock_session_history()->sessions()[0].listen_source_code, "ja");
}

TEST_F(MeetingStartHandler, ARecordThatCannotBeSavedDoesNotStopTheStart) {
  listen_ready();
  // A file where the history folder was makes every record write fail.
  std::filesystem::remove_all(folder_.path() / "sessions");
  std::ofstream(folder_.path() / "sessions") << "not a folder";
  log::Capture capture;
  start_meeting_directions(weak_, start_, ProviderKind::DoubaoAst, true);
  EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_ARCHIVE begin failed: ").size(), 1u);
  EXPECT_TRUE(window_->state().records_message.starts_with("保存会话失败：")) << window_->state().records_message;
  EXPECT_TRUE(context_.start->pending_starts()[1].pending);
}

TEST_F(MeetingStartHandler, AMissingOrClosedWorkerStopsTheMeetingWithItsError) {
  struct Case {
    bool speak;
    const char* notice;
  };
  for (const Case& c : {Case{true, "麦克风工作线程不可用"}, Case{false, "source control worker closed"}}) {
    context_.start->press(*window_);
    if (c.speak) {
      speak_ready();
    } else {
      start_.routes->virtual_mic_ready = false;
      listen_ready();
      source_requests_.reset();
    }
    window_->state().status_text = "";
    start_meeting_directions(weak_, start_, ProviderKind::DoubaoAst, true);
    EXPECT_EQ(window_->state().notice_text, c.notice);
    EXPECT_FALSE(window_->state().translation_running);
    // Stopped as the stop control does: no start left waiting.
    EXPECT_EQ(window_->state().status_text, "已停止");
    EXPECT_FALSE(context_.start->pending_starts()[0].pending || context_.start->pending_starts()[1].pending);
  }
}

TEST_F(MeetingStartHandler, BlockedStartsShowTheirReasonAndAction) {
  struct Case {
    managed::StartReadiness readiness;
    const char* notice;
    std::vector<std::string> changes;
  };
  // Without an account service the sync says so at once.
  const auto account = std::make_shared<managed::AccountWindow>(context_.commands);
  const session::ShownWorkspace workspace{.id = "ws-1"};
  for (const Case& c : {
           Case{managed::StartReadiness::NoProfile, "需要登录", {"sign_in_dialog_open=true"}},
           Case{managed::StartReadiness::NoPrice, "所选模型价格暂不可用", {}},
           Case{managed::StartReadiness::LowBalance,
                "余额不足",
                {"open_account_settings()", "account_message=余额不足，请前往网页充值",
                 "account_message=Kelvra 服务端尚未配置"}},
           Case{managed::StartReadiness::NoKey, "请配置个人密钥", {"workspace_id_draft=ws-1", "personal_key_editor_open=true"}},
       }) {
    context_.start->press(*window_);
    window_->clear_record();
    EXPECT_TRUE(show_start_blocked(*window_, *context_.start, account, workspace, c.readiness));
    std::vector<std::string> expected{"translation_running=false", "status_text=准备就绪", "session_phase=0",
                                      std::string("notice_text=") + c.notice};
    expected.insert(expected.end(), c.changes.begin(), c.changes.end());
    // The start's own state and the ended session's follow-up aside.
    std::vector<std::string> shown;
    for (const std::string& write : window_->record()) {
      if (!write.starts_with("meeting_start_") && !write.starts_with("mic_") && !write.ends_with("records=[]") &&
          !write.starts_with("records_list=")) {
        shown.push_back(write);
      }
    }
    EXPECT_EQ(shown, expected);
  }
  EXPECT_FALSE(show_start_blocked(*window_, *context_.start, account, {}, managed::StartReadiness::Ready));
}

TEST_F(MeetingStartHandler, GuardsLeaveTheMeetingIdle) {
  listen_ready();
  struct Case {
    bool preparing;
    bool venue;
    const char* notice;
  };
  for (const Case& c : {Case{true, false, ""}, Case{false, true, "请先停止会场口译"}}) {
    routes_->audio_preparing = c.preparing;
    start_.venue_running = [venue = c.venue] { return venue; };
    context_.start->press(*window_);
    window_->state().notice_text = "";
    begin_meeting_session(weak_, start_);
    EXPECT_FALSE(window_->state().translation_running);
    EXPECT_EQ(window_->state().notice_text, c.notice);
  }
  EXPECT_TRUE(queued_stops().empty());
  EXPECT_TRUE(record_directions().empty());
}

TEST_F(MeetingStartHandler, WithoutAnAccountServiceTheStartAsksForSignIn) {
  listen_ready();
  context_.start->press(*window_);
  begin_meeting_session(weak_, start_);
  EXPECT_EQ(window_->state().notice_text, "需要登录");
  EXPECT_TRUE(window_->state().sign_in_dialog_open);
  EXPECT_TRUE(queued_stops().empty());
}

// Refuses every thread, as a system out of threads does.
struct RefusingThreads final : window::WorkerThreads {
  Status start_detached(std::function<void()>) override {
    return fail(ErrorKind::Io, "Resource temporarily unavailable");
  }
};

// Signed in, the other side heard through the meeting bus: a start waits
// for the preflight, whose thread is refused, so its result is the failure
// the dispatcher holds until the test runs it.
class MeetingBusStartHandler : public MeetingStartHandler {
 protected:
  MeetingBusStartHandler() {
    environment.set("APPDATA", folder_.path().string());
    store = std::make_shared<store::SettingsStore>(environment);
    dispatcher->start();
    start_.preflight = {
        dispatcher, nullptr, nullptr,
        std::make_shared<devices::AudioSetupRoutes>(devices::AudioSetupRoutes{context_.settings, store, registry, {}, routes_}),
        &threads, {}};
    start_.account = std::make_shared<managed::AccountWindow>(context_.commands);
    context_.settings->settings.listen_source = store::ListenSourceSetting::meeting_bus();
    start_.account->shown->signed_in = true;
  }

  FakeEnvironment environment;
  std::shared_ptr<store::SettingsStore> store;
  audio_routing::WindowsRouteRegistry registry;
  RefusingThreads threads;
  std::shared_ptr<kelvra::testing::ManualDispatcher> dispatcher = std::make_shared<kelvra::testing::ManualDispatcher>();
};

TEST_F(MeetingBusStartHandler, AMeetingBusStartWaitsForTheAudioPreflight) {
  auto& state = window_->state();
  state.service_index = 3;
  state.managed_access = false;
  // The session start, when it runs, finds no account profile and asks to
  // sign in.
  const auto session_started = [&] { return state.notice_text == "需要登录"; };

  on_start_pressed(weak_, start_);
  EXPECT_FALSE(session_started());
  EXPECT_FALSE(state.translation_running);
  EXPECT_EQ(state.meeting_start_state, static_cast<int>(MeetingStartState::Preflight));
  EXPECT_EQ(state.meeting_start_label, "取消");
  EXPECT_EQ(state.meeting_start_hint, "正在准备音频…");
  EXPECT_TRUE(state.audio_preparing);
  EXPECT_TRUE(state.hifi_configuring);
  EXPECT_EQ(state.status_text, "正在准备音频…");

  // The refused thread reports like a failed preflight, so the start does
  // not stay busy.
  log::Capture capture;
  EXPECT_EQ(dispatcher->run_pending(), 1u);
  EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_HIFI start_preflight_failed error=Resource temporarily").size(),
            1u);
  EXPECT_FALSE(state.audio_preparing);
  EXPECT_FALSE(state.hifi_configuring);
  EXPECT_EQ(state.meeting_start_state, static_cast<int>(MeetingStartState::Idle));
  EXPECT_EQ(state.meeting_start_hint, "");

  // Without the funds for a session the start goes on at once.
  start_.account->shown->balance_insufficient = true;
  on_start_pressed(weak_, start_);
  EXPECT_TRUE(session_started());
  EXPECT_EQ(state.meeting_start_state, static_cast<int>(MeetingStartState::Idle));
  EXPECT_EQ(dispatcher->pending(), 0u);
}

// A sound server that is gone or hung gives no audio: the start is refused
// in its words before any preflight, and the session start refuses it too.
TEST_F(MeetingBusStartHandler, AStartOnAGoneOrHungServerIsRefusedInItsWords) {
  speak_ready();
  auto& state = window_->state();
  struct Case {
    bool not_responding;
    const char* words;
  };
  for (const Case& c : {Case{false, "声音服务器未运行"}, Case{true, "声音服务器无响应"}}) {
    SCOPED_TRACE(c.words);
    routes_->sound_server_down = true;
    routes_->sound_server_not_responding = c.not_responding;
    on_start_pressed(weak_, start_);
    EXPECT_FALSE(state.translation_running);
    EXPECT_EQ(state.meeting_start_state, static_cast<int>(MeetingStartState::Idle));
    EXPECT_EQ(state.notice_text, c.words);
    // The server's notice: the listing that finds it back takes it down.
    EXPECT_EQ(routes_->listing_notice.text, c.words);
    EXPECT_EQ(state.meeting_start_label, c.words);
    EXPECT_EQ(state.status_text, "准备就绪");
    EXPECT_FALSE(state.audio_preparing);
    EXPECT_EQ(dispatcher->pending(), 0u) << "no preflight";

    state.notice_text = "";
    context_.start->press(*window_);
    begin_meeting_session(weak_, start_);
    EXPECT_FALSE(state.translation_running);
    EXPECT_EQ(state.notice_text, c.words);
  }
  EXPECT_TRUE(queued_stops().empty());
  EXPECT_TRUE(record_directions().empty());
}

// A press during the preflight wait drops the start: the preflight's late
// result then frees the audio and says nothing; a second press starts anew.
TEST_F(MeetingBusStartHandler, APressDuringThePreflightWaitDropsTheStart) {
  auto& state = window_->state();

  on_start_pressed(weak_, start_);
  ASSERT_EQ(state.meeting_start_state, static_cast<int>(MeetingStartState::Preflight));
  on_stop_control(weak_, context_);
  EXPECT_EQ(state.meeting_start_state, static_cast<int>(MeetingStartState::Idle));
  EXPECT_EQ(state.status_text, "已停止");
  EXPECT_TRUE(state.audio_preparing) << "the preflight still runs";

  log::Capture capture;
  EXPECT_EQ(dispatcher->run_pending(), 1u);
  EXPECT_TRUE(capture.matching(log::Stream::Err, "KELVRA_HIFI").empty());
  EXPECT_FALSE(state.audio_preparing);
  EXPECT_FALSE(state.hifi_configuring);
  EXPECT_EQ(state.notice_text, "");
  EXPECT_EQ(state.status_text, "已停止");
}

// A device refresh that ends while a start waits for it begins the
// session: here it asks to sign in, as no account service answers.
TEST_F(MeetingStartHandler, TheDeviceRefreshBeginsTheWaitingStartsSession) {
  auto& state = window_->state();
  state.signed_in = true;
  MeetingStart& start = *context_.start;
  start.wait_for_preflight(*window_, devices::audio_preferences_signature(context_.settings->settings),
                           {start_.service->get(), !start_.personal_key_mode->get()});
  start.preflight_returned(*window_);
  start.wait_for_device_refresh(*window_);

  on_devices_refreshed(weak_, start_);
  EXPECT_FALSE(state.audio_preparing);
  EXPECT_EQ(state.notice_text, "需要登录");
  EXPECT_EQ(state.meeting_start_state, static_cast<int>(MeetingStartState::Idle));

  // Nothing waits: a refresh begins nothing.
  state.notice_text = "";
  on_devices_refreshed(weak_, start_);
  EXPECT_EQ(state.notice_text, "");
}

TEST_F(MeetingStartHandler, TheStartControlDoesNothingWhileBusy) {
  start_.account = std::make_shared<managed::AccountWindow>(context_.commands);
  for (int busy = 0; busy < 3; ++busy) {
    routes_->audio_preparing = busy == 0;
    start_.venue_running = [busy] { return busy == 1; };
    routes_->audio_setup_open = busy == 2;
    context_.start->press(*window_);
    on_start_pressed(weak_, start_);
    EXPECT_FALSE(window_->state().translation_running);
  }
  // The session start never ran: it would have asked to sign in.
  EXPECT_EQ(window_->state().notice_text, "");
}

}  // namespace
}  // namespace kelvra::app::meeting
