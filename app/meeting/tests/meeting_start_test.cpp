/*
 * Moves a meeting start through its life on a fake window and checks what the window then shows. A
 * start goes from idle, through optional waits for the audio preflight and the device refresh, to
 * pending and running; a stop, a refusal or a failure brings it back to idle. The table tests
 * bring a fresh start to a given state, apply one event and compare the start, the shared routes
 * and the window. The label tests instead compute the button from given values, without moving a
 * start there.
 */
#include "app/meeting/meeting_start.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "api/runtime_text.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::meeting {
namespace {

using State = MeetingStartState;

// One start on a fake window, signed in on the meeting page with Qwen on
// the managed service, as a start from the meeting bus finds it.
struct Start {
  Start() {
    auto& state = window.state();
    state.signed_in = true;
    state.service_index = 3;
    state.managed_access = true;
    // Speak is ready from the outset, so an idle start shows the account's offer and not the
    // request to choose an audio source.
    routes->microphone_ready = routes->virtual_mic_ready = true;
    // This is the label an idle start returns to, which is why so many transitions below end with
    // it.
    start.offer(window, {"▶ 开始翻译", api::StartLook::Ready});
  }

  // Keeps the generation, by which a preflight result is later judged current or stale. "audio
  // key" is what the refresh must bring back for the start to go on.
  void preflight() { generation = start.wait_for_preflight(window, "audio key", asked); }
  // The preflight's result ended the Hi-Fi Cable's configuration.
  void device_refresh() {
    // The preflight returns before the wait moves on, so nothing holds the audio any more: a
    // cancel from here frees it, while a cancel straight after preflight() leaves it busy.
    preflight();
    start.preflight_returned(window);
    start.wait_for_device_refresh(window);
  }
  // Pressed, its Speak direction recorded as pending.
  void pending() {
    // The press alone makes the start pending and raises the running flag; the restart then gives
    // Speak a waiting Start with generation 1, which take_ready can hand over.
    start.press(window);
    start.restart_direction(api::MeetingDirection::Speak, true, 1);
    start.directions_started(window);
  }
  void running() {
    pending();
    // Speak was the only direction waiting, so clearing its mark leaves the start with nothing to
    // wait for.
    start.restart_direction(api::MeetingDirection::Speak, false, 1);
    // The phase is separate from the start's state: without Running here the button would still
    // offer to cancel.
    start.show_status(window, api::SessionPhase::Running, "会话已开始");
    start.publish(window);
  }

  kelvra::testing::FakeMainWindow window;
  std::shared_ptr<devices::AudioRouteState> routes = std::make_shared<devices::AudioRouteState>();
  std::shared_ptr<session::ShownPage> page = std::make_shared<session::ShownPage>();
  // Must stay below `routes` and `page`, from which it is initialised.
  MeetingStart start{routes, page};
  // The service and access the start was made for; a refresh that brings different ones ends the
  // wait.
  StartAsked asked{api::ProviderKind::QwenLiveTranslate, true};
  std::uint32_t generation = 0;
};

// One row of the table: `from` brings a fresh Start to its first state, `event` is the step under
// test, and the rest is what must hold afterwards.
struct Transition {
  const char* name;
  std::function<void(Start&)> from;
  std::function<void(Start&)> event;
  State state;
  // The window's flag, up from the press on and so already true while the start is pending.
  bool running;
  bool preparing;
  const char* status;
  const char* notice;
  const char* label;
};

TEST(MeetingStartTransitions, EachEventMovesTheStartAsTheWindowShowsIt) {
  const auto idle = [](Start&) {};
  const auto preflight = [](Start& s) { s.preflight(); };
  const auto device_refresh = [](Start& s) { s.device_refresh(); };
  const auto pending = [](Start& s) { s.pending(); };
  const auto running = [](Start& s) { s.running(); };
  // Builds the event of a refresh that ends under the given key; the start is taken only if that
  // equals the key given in preflight().
  const auto refreshed = [](const char* key) {
    return [key](Start& s) {
      EXPECT_EQ(s.start.take_refreshed_start(s.window, key, s.asked), std::string(key) == "audio key");
    };
  };
  // As the stop control does it: the stop, then not running.
  const auto stopped = [](Start& s) {
    // Only the first caller gets true and carries out the stop; a call made while the state is
    // Stopping gets false.
    EXPECT_TRUE(s.start.begin_stop(s.window));
    EXPECT_EQ(s.window.state().meeting_start_state, static_cast<int>(State::Stopping));
    // What the stop sets off does not stop again.
    EXPECT_FALSE(s.start.begin_stop(s.window));
    s.start.end_stop(s.window);
    s.start.session_ended(s.window, session::MeetingEnd::Stopped);
  };
  // Where a wait is dropped quietly the status text stays at 正在准备音频…, whereas a failed preflight
  // or changed audio choices set it back to 准备就绪 and give a notice.
  const Transition transitions[] = {
      {"a press starts at once", idle, [](Start& s) { s.start.press(s.window); }, State::Pending, true, false,
       "正在连接", "", "取消"},
      {"the start waits for the preflight", idle, preflight, State::Preflight, false, true, "正在准备音频…", "",
       "取消"},
      {"the preflight hands over to the device refresh", preflight,
       [](Start& s) { s.start.wait_for_device_refresh(s.window); }, State::DeviceRefresh, false, true,
       "正在准备音频…", "", "取消"},
      // The Hi-Fi Cable's configuration still runs: the audio stays busy
      // until the stale result comes.
      {"a press during the preflight wait cancels it", preflight, [](Start& s) { s.start.cancel_wait(s.window); },
       State::Idle, false, true, "正在准备音频…", "", "▶ 开始翻译"},
      {"a failed listing drops the start waiting for it", device_refresh,
       [](Start& s) { s.start.cancel_wait(s.window); }, State::Idle, false, false, "正在准备音频…", "",
       "▶ 开始翻译"},
      {"a failed preflight returns to idle with its notice", preflight,
       [](Start& s) { s.start.fail_preflight(s.window, "busy"); }, State::Idle, false, false, "准备就绪",
       "音频准备失败，请在音频设备设置中重新检测 Hi-Fi Cable，或检查 Windows 声音设置后重试。", "▶ 开始翻译"},
      {"a device refresh that completes starts the waiting start", device_refresh, refreshed("audio key"),
       State::Pending, true, false, "正在连接", "", "取消"},
      {"changed audio choices end it", device_refresh, refreshed("other key"), State::Idle, false, false,
       "准备就绪", "声音设置已更改，请重新开始", "▶ 开始翻译"},
      {"another page ends it quietly", device_refresh,
       [](Start& s) {
         // The start reads the page through the shared object, so this is enough to end the wait
         // although key, service and access still match.
         s.page->number = api::page_number(api::MainPage::Venue);
         EXPECT_FALSE(s.start.take_refreshed_start(s.window, "audio key", s.asked));
       },
       State::Idle, false, false, "正在准备音频…", "", "▶ 开始翻译"},
      {"another service ends it quietly", device_refresh,
       [](Start& s) {
         // Changes only what the refresh brings; the start still holds the service it was given in
         // preflight().
         s.asked.service = api::ProviderKind::DoubaoAst;
         EXPECT_FALSE(s.start.take_refreshed_start(s.window, "audio key", s.asked));
       },
       State::Idle, false, false, "正在准备音频…", "", "▶ 开始翻译"},
      {"another access ends it quietly", device_refresh,
       [](Start& s) {
         s.asked.managed = false;
         EXPECT_FALSE(s.start.take_refreshed_start(s.window, "audio key", s.asked));
       },
       State::Idle, false, false, "正在准备音频…", "", "▶ 开始翻译"},
      {"a refresh nobody waits for starts nothing", idle,
       [](Start& s) { EXPECT_FALSE(s.start.take_refreshed_start(s.window, "audio key", s.asked)); }, State::Idle, false,
       false, "准备就绪", "", "▶ 开始翻译"},
      {"the last Start sent runs it", pending,
       [](Start& s) {
         // Returns the generation recorded in pending(), 1, and clears the last waiting mark, so
         // the state becomes Running. The label stays 取消 because no status has yet reported the
         // Running phase.
         EXPECT_EQ(s.start.take_ready(api::MeetingDirection::Speak, 1, true), 1u);
         s.start.publish(s.window);
       },
       State::Running, true, false, "正在连接", "", "取消"},
      {"a restarted direction waits again", running,
       [](Start& s) {
         // One waiting direction is enough to bring a running start back to Pending; the label
         // stays 停止, as the phase is still Running.
         s.start.restart_direction(api::MeetingDirection::Listen, true, 4);
         s.start.publish(s.window);
       },
       State::Pending, true, false, "会话已开始", "", "停止"},
      {"stop while pending", pending, stopped, State::Idle, false, false, "正在连接", "", "▶ 开始翻译"},
      {"stop during the preflight wait", preflight, stopped, State::Idle, false, true, "正在准备音频…", "",
       "▶ 开始翻译"},
      {"a start failure returns to idle with its notice", pending,
       [](Start& s) { s.start.refuse(s.window, "请先停止会场口译"); }, State::Idle, false, false, "正在连接",
       "请先停止会场口译", "▶ 开始翻译"},
      {"a session that ended on its own is idle", running,
       [](Start& s) {
         // The failed phase outlives the session's end, which is why the idle button offers 重新开始
         // and not the account's offer.
         s.start.show_status(s.window, api::SessionPhase::Failed, "连接失败");
         s.start.session_ended(s.window, session::MeetingEnd::ConnectionFailed);
       },
       State::Idle, false, false, "连接失败", "", "重新开始"},
  };
  for (const Transition& t : transitions) {
    SCOPED_TRACE(t.name);
    // Built anew for each row, so no generation, text or page carries over from the row before.
    Start s;
    t.from(s);
    t.event(s);
    const auto& state = s.window.state();
    EXPECT_EQ(s.start.state(), t.state);
    EXPECT_EQ(state.meeting_start_state, static_cast<int>(t.state));
    EXPECT_EQ(state.translation_running, t.running);
    EXPECT_EQ(state.audio_preparing, t.preparing);
    // The flag is kept in two places and both must agree: the handlers go by the routes, the user
    // sees the window.
    EXPECT_EQ(s.routes->audio_preparing, t.preparing);
    EXPECT_EQ(state.status_text, t.status);
    EXPECT_EQ(state.notice_text, t.notice);
    EXPECT_EQ(state.meeting_start_label, t.label);
    // Follows from the state alone here, because no row touches the sound server flags.
    EXPECT_EQ(state.meeting_start_hint, api::start_waits_for_audio(state.meeting_start_state) ? "正在准备音频…" : "");
  }
}

// The waiting card names what the start waits for: the preflight, or a
// sound server that is gone or does not answer, until it is back.
TEST(MeetingStartTransitions, TheWaitingCardSaysWhatTheStartWaitsFor) {
  struct Case {
    const char* name;
    std::function<void(Start&)> from;
    bool not_responding;  // else gone
    const char* hint;
    // What the hint returns to once the server answers again: the preflight's own text while that
    // wait lasts, otherwise nothing.
    const char* hint_after_the_thaw;
  };
  const auto preflight = [](Start& s) { s.preflight(); };
  const auto pending = [](Start& s) { s.pending(); };
  const auto running = [](Start& s) { s.running(); };
  // A server that is down replaces the hint of a start that still waits, whether it is gone or
  // hung; a session already running shows none.
  const Case cases[] = {
      {"preflight on a hung server", preflight, true, "正在等待声音服务器…", "正在准备音频…"},
      {"pending on a hung server", pending, true, "正在等待声音服务器…", ""},
      {"pending without a server", pending, false, "正在等待声音服务器…", ""},
      {"running through a freeze", running, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start s;
    c.from(s);
    s.routes->sound_server_down = true;
    s.routes->sound_server_not_responding = c.not_responding;
    // The flags were written straight into the shared routes, so the window learns of them only
    // through this call.
    s.start.publish(s.window);
    EXPECT_EQ(s.window.state().meeting_start_hint, c.hint);
    s.routes->sound_server_down = s.routes->sound_server_not_responding = false;
    s.start.publish(s.window);
    EXPECT_EQ(s.window.state().meeting_start_hint, c.hint_after_the_thaw);
  }
  EXPECT_EQ(api::translate_runtime_text("正在等待声音服务器…", true), "Waiting for the sound server…");
  kelvra::testing::FakeMainWindow window;
  // Here the audio state is passed in as a value, with no routes behind it, and has to give the
  // same hint.
  show_start_as_set(window, {.state = State::Pending, .running = true, .audio = StartAudio::ServerNotResponding});
  EXPECT_EQ(window.state().meeting_start_hint, "正在等待声音服务器…");
}

// A cancelled or stopped wait makes its preflight's result stale, and so
// does a newer start's own preflight for the older one.
TEST(MeetingStartTransitions, OnlyTheWaitingStartsPreflightIsCurrent) {
  Start s;
  s.preflight();
  // Copied because the next preflight() overwrites `generation`.
  const std::uint32_t first = s.generation;
  EXPECT_TRUE(s.start.preflight_current(first));
  s.start.cancel_wait(s.window);
  EXPECT_FALSE(s.start.preflight_current(first));

  s.preflight();
  // Waiting again does not revive the old result: the new wait has a generation of its own.
  EXPECT_FALSE(s.start.preflight_current(first));
  EXPECT_TRUE(s.start.preflight_current(s.generation));
  s.start.wait_for_device_refresh(s.window);
  // The start still waits, but for the refresh now, so a second result of the same preflight would
  // be ignored.
  EXPECT_FALSE(s.start.preflight_current(s.generation)) << "one result per preflight";

  s.preflight();
  EXPECT_TRUE(s.start.begin_stop(s.window));
  s.start.end_stop(s.window);
  EXPECT_FALSE(s.start.preflight_current(s.generation));
}

// A Hi-Fi Cable configuration that still runs keeps the audio busy when the
// waiting start is dropped; with nothing waiting, a cancel writes nothing.
TEST(MeetingStartTransitions, ACancelLeavesWhatItDoesNotOwn) {
  Start s;
  s.device_refresh();
  s.start.cancel_wait(s.window);
  EXPECT_FALSE(s.window.state().audio_preparing);
  // Forgets the writes of the first cancel, so the record shows only what the second one does.
  s.window.clear_record();
  s.start.cancel_wait(s.window);
  EXPECT_TRUE(s.window.record().empty());

  // Without preflight_returned() the configuration still counts as running, and it keeps the audio
  // busy after the cancel.
  s.preflight();
  EXPECT_TRUE(s.window.state().hifi_configuring);
  s.start.cancel_wait(s.window);
  EXPECT_TRUE(s.window.state().audio_preparing);
}

// The start alone writes the running flag; its fall calls the follow-up
// once, where it is written, and drops what the session waited for.
TEST(MeetingStartFacts, TheEndOfASessionIsFollowedUpOnce) {
  Start s;
  int follow_ups = 0;
  s.start.follow_session_end([&](api::MainWindow&) {
    ++follow_ups;
    // Fixes the order: the flag falls in the window before the follow-up runs, so the follow-up
    // can rely on reading the ended state.
    EXPECT_FALSE(s.window.state().translation_running) << "the window shows the end first";
  });
  s.pending();
  // Speak already waits from pending(); with Listen waiting too, the end has to drop both.
  s.start.restart_direction(api::MeetingDirection::Listen, true, 2);
  EXPECT_TRUE(s.window.state().translation_running);
  EXPECT_EQ(follow_ups, 0);

  s.start.session_ended(s.window, session::MeetingEnd::SourceLost);
  EXPECT_EQ(follow_ups, 1);
  EXPECT_FALSE(s.window.state().translation_running);
  EXPECT_FALSE(s.start.running());
  EXPECT_EQ(s.start.pending_starts(), session::PendingStarts{});
  EXPECT_EQ(s.start.state(), State::Idle);

  // The follow-up hangs on the running flag falling. It is already down, so neither a repeated end
  // nor a publish calls it.
  s.start.session_ended(s.window, session::MeetingEnd::SourceLost);
  s.start.publish(s.window);
  EXPECT_EQ(follow_ups, 1) << "nothing ran to end again";

  // A press taken back is an end too: what it asked for stops.
  s.start.press(s.window);
  // Refused without a text; the press had raised the running flag, so taking it back counts as a
  // second end.
  s.start.refuse(s.window);
  EXPECT_EQ(follow_ups, 2);
}

// A Start is handed over once; a newer command makes it stale, and a route
// that is not ready keeps it waiting.
TEST(MeetingStartFacts, TakeReadyHandsOverEachWaitingStartOnce) {
  MeetingStart start;
  start.restart_direction(api::MeetingDirection::Speak, true, 3);
  // The last argument says whether the route is ready. With false the Start is kept, so the same
  // call succeeds once the route is there.
  EXPECT_EQ(start.take_ready(api::MeetingDirection::Speak, 3, false), std::nullopt);
  EXPECT_TRUE(start.pending(api::MeetingDirection::Speak));
  EXPECT_EQ(start.take_ready(api::MeetingDirection::Speak, 3, true), 3u);
  EXPECT_FALSE(start.pending(api::MeetingDirection::Speak));
  // Handed over already, so a repeated call with the same generation must not send the Start
  // twice.
  EXPECT_EQ(start.take_ready(api::MeetingDirection::Speak, 3, true), std::nullopt);

  start.restart_direction(api::MeetingDirection::Listen, true, 5);
  // The newest generation is 6 but the waiting Start has 5. Staleness counts before readiness: the
  // Start is dropped even though the route is not ready.
  EXPECT_EQ(start.take_ready(api::MeetingDirection::Listen, 6, false), std::nullopt);
  EXPECT_FALSE(start.pending(api::MeetingDirection::Listen)) << "a stale Start is dropped";
}

TEST(MeetingStartLabel, TheButtonSaysWhatAPressDoes) {
  using api::SessionPhase;
  using api::StartLook;
  using Routes = devices::AudioRouteState;
  struct Case {
    const char* name;
    std::function<void(Routes&)> routes;
    State state;
    bool running;
    SessionPhase phase;
    api::StartOffer button;
  };
  // Unlike any text the start has of its own, so a case that expects it proves the account's offer
  // was passed through.
  const api::StartOffer account{"充值后开始翻译", StartLook::Unavailable};
  const auto none = [](Routes&) {};
  // A start under way or a running session decides the button first, even on a hung server. For an
  // idle start, a server that is down goes before the audio choice, and the account's offer comes
  // last.
  const Case cases[] = {
      {"waiting for the audio", none, State::DeviceRefresh, false, SessionPhase::Idle, {"取消", StartLook::Cancel}},
      {"connecting", none, State::Pending, true, SessionPhase::Connecting, {"取消", StartLook::Cancel}},
      {"running", none, State::Running, true, SessionPhase::Running, {"停止", StartLook::Stop}},
      {"failed", none, State::Idle, false, SessionPhase::Failed, {"重新开始", StartLook::Retry}},
      {"no audio", [](Routes& r) { r.microphone_ready = false; }, State::Idle, false, SessionPhase::Idle,
       {"选择音频来源", StartLook::Start}},
      {"the meeting bus on Windows",
       [](Routes& r) {
         // Through the meeting bus a ready output is enough for Listen; neither a microphone nor
         // `source_ready` is needed.
         r.microphone_ready = false;
         r.listen_via_meeting_bus = r.playback_ready = true;
       },
       State::Idle, false, SessionPhase::Idle, account},
      {"the meeting bus without its cable",
       [](Routes& r) {
         // Same as above but for the missing cable, which alone makes the audio count as not
         // ready.
         r.microphone_ready = false;
         r.listen_via_meeting_bus = r.playback_ready = r.hifi_cable_missing = true;
       },
       State::Idle, false, SessionPhase::Idle, {"选择音频来源", StartLook::Start}},
      {"the meeting bus without an output",
       [](Routes& r) {
         r.microphone_ready = false;
         r.listen_via_meeting_bus = true;
       },
       State::Idle, false, SessionPhase::Idle, {"选择音频来源", StartLook::Start}},
      {"ready: the account's offer", none, State::Idle, false, SessionPhase::Idle, account},
      // Ready as the followers last said, on a server that went or hung:
      // no source the user could choose helps, the server's state is said.
      {"the sound server gone", [](Routes& r) { r.sound_server_down = true; }, State::Idle, false, SessionPhase::Idle,
       {"声音服务器未运行", StartLook::Start}},
      {"the sound server not responding",
       [](Routes& r) { r.sound_server_down = r.sound_server_not_responding = true; }, State::Idle, false,
       SessionPhase::Idle, {"声音服务器无响应", StartLook::Start}},
      {"the meeting bus on a gone server",
       [](Routes& r) {
         // The bus would be ready by its own flags, yet the server's state wins.
         r.microphone_ready = false;
         r.listen_via_meeting_bus = r.playback_ready = r.sound_server_down = true;
       },
       State::Idle, false, SessionPhase::Idle, {"声音服务器未运行", StartLook::Start}},
      {"running on a hung server", [](Routes& r) { r.sound_server_down = r.sound_server_not_responding = true; },
       State::Running, true, SessionPhase::Running, {"停止", StartLook::Stop}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Routes routes;
    // Speak is ready by default; a case takes away or adds what it needs, so those without a
    // change have usable audio.
    routes.virtual_mic_ready = routes.microphone_ready = true;
    c.routes(routes);
    EXPECT_EQ(meeting_start_button(c.state, c.running, c.phase, meeting_start_audio(routes), account), c.button);
    // Two functions answer the readiness question and must agree in every case, including those
    // where the server is down.
    EXPECT_EQ(meeting_audio_ready(routes), meeting_start_audio(routes) == StartAudio::Ready);
  }
}

// The screenshot tool's window holds a start it was given, not one the
// start moved to: the button follows the values written.
TEST(MeetingStartLabel, AStartWrittenFromOutsideShowsItsButton) {
  kelvra::testing::FakeMainWindow window;
  // Only the state is given, yet label, look and hint all follow from it.
  show_start_as_set(window, {.state = State::Preflight});
  EXPECT_EQ(window.state().meeting_start_label, "取消");
  EXPECT_EQ(window.state().meeting_start_look, static_cast<int>(api::StartLook::Cancel));
  EXPECT_EQ(window.state().meeting_start_hint, "正在准备音频…");

  // State and phase are both needed for 停止; the state alone would not say that the session has
  // connected.
  show_start_as_set(window, {.state = State::Running, .running = true, .phase = api::SessionPhase::Running});
  EXPECT_EQ(window.state().meeting_start_label, "停止");
  EXPECT_EQ(window.state().meeting_start_look, static_cast<int>(api::StartLook::Stop));
  EXPECT_EQ(window.state().meeting_start_hint, "");
  // Idle, the window's binding decides between choosing audio and the offer.
  show_start_as_set(window, {});
  // The default value stands for audio that is not ready, so the idle button asks for a source.
  EXPECT_EQ(window.state().meeting_start_label, "选择音频来源");
  show_start_as_set(window, {.audio = StartAudio::Ready});
  // No account has made an offer in this window, so ready audio shows the start's first one.
  EXPECT_EQ(window.state().meeting_start_label, MeetingStart::first_offer().label);
  show_start_as_set(window, {.audio = StartAudio::ServerNotResponding});
  EXPECT_EQ(window.state().meeting_start_label, "声音服务器无响应");
}

}  // namespace
}  // namespace kelvra::app::meeting
