/*
 * Feeds literal follower statuses to apply_device_readings and checks what the window and the
 * shared route state make of them: readiness flags, notices, the microphone level and whether the
 * meeting goes on. Most tests go through the fixture's apply, which passes the same
 * DeviceHealthSeen each time, so a status counts as news only when its change number or revision
 * moves. Two tests also run device_health_tick, which sends the starts and writes the window's
 * flags from the route state. A MeetingStart stands behind the meeting actions, so ending a
 * meeting or disarming Listen shows in its state.
 */
#include "app/devices/device_health.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/runtime_text.h"
#include "app/meeting/meeting_start.h"
#include "audio-routing/route_endpoints.h"
#include "audio/playback_queue.h"
#include "testing/result_assertions.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::devices {
namespace {

using audio_routing::MicrophoneStatus;
using audio_routing::OutputFollowStatus;
using audio_routing::VirtualMicStatus;

// The device-health decisions over literal statuses, with a real command
// channel of room 1 whose receiver the test holds.
class DeviceHealth : public ::testing::Test {
 protected:
  // The tests choose sources by row number: 1 is the meeting bus, 2 system audio, 3 a running
  // application and 4 one that is not running. Inserting a row shifts them all.
  DeviceHealth() {
    context.meeting = meeting::meeting_actions(start);
    context.routes = std::make_shared<AudioRouteState>();
    routes().microphone_rows = {workers::InputOff{}, workers::InputDevice{"mic-1", "Desk Mic"}};
    routes().selected_microphone = 1;
    routes().source_rows = {listen::ListenOff{}, listen::ListenMeetingBus{}, listen::ListenSystem{}, listen::ListenApp{7, "zoom", "Zoom", 42},
                            listen::ListenMissingApp{"teams"}};
    routes().meeting_bus_present = true;
    routes().output_rows = {{audio_routing::DevicePreference::system_default(), "系统默认"}, {audio_routing::DevicePreference::id("headphones"), "Headphones"}};
  }

  AudioRouteState& routes() { return *context.routes; }
  // Pressed, or ended: the meeting runs or not, as `running` says.
  void set_running(bool running) {
    // A meeting is ended only if one runs, so the tests may ask for the idle state repeatedly.
    if (running) {
      start->press(*window);
    } else if (start->running()) {
      start->session_ended(*window, session::MeetingEnd::Stopped);
    }
  }
  // Skips the tick, so the readings are exactly the given literals. A field left out of
  // DeviceReadings stays at its default, and the test then concerns only the device it names.
  void apply(const DeviceReadings& readings) {
    apply_device_readings(*window, readings, seen, routes(), context.meeting, context.stop_meeting);
  }
  void select_source(std::size_t row) { routes().selected_source = row; }

  session::NewSessionCommands made = session::new_session_commands(1, audio::new_playback_queue(1024), audio::new_playback_queue(1024));
  std::shared_ptr<meeting::MeetingStart> start = std::make_shared<meeting::MeetingStart>();
  // Built from the commands alone; the constructor adds the meeting actions and the routes. A test
  // that needs stop_meeting or send_starts sets it itself.
  DeviceHealthContext context{made.commands};
  // Remembers what has been handled between calls. Tests that use the same change numbers again
  // must replace it with a fresh one, or their statuses would pass as old.
  DeviceHealthSeen seen;
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
};

TEST_F(DeviceHealth, AMicrophoneErrorShowsOnlyWhileTranslatingAndOnlyForTheSelectedDevice) {
  struct Case {
    bool running;
    const char* selected;
    const char* notice;
  };
  std::uint64_t changes = 0;
  // Only the first case meets both conditions. The second has no meeting, and the third reports
  // uid:other while the selected row is mic-1. The error text gone matches no known cause, so the
  // notice gives the general one.
  for (const Case& c : {Case{true, "uid:mic-1", "麦克风「Desk Mic」不可用，正在重试：设备出错"}, Case{false, "uid:mic-1", ""},
                        Case{true, "uid:other", ""}}) {
    set_running(c.running);
    window->state().notice_text = "";
    apply({.microphone = MicrophoneStatus{.selected = audio_routing::device_preference_from_text(c.selected),
                                          .error = "gone",
                                          .changes = ++changes}});
    EXPECT_EQ(window->state().notice_text, c.notice) << c.running << c.selected;
    // Idle, a present device counts as ready; running, only once captured.
    EXPECT_EQ(routes().microphone_ready, !c.running);
  }
  // The same status again shows nothing new.
  window->state().notice_text = "";
  set_running(true);
  // The change number is not raised here, so the same error must not bring its notice back.
  apply({.microphone = MicrophoneStatus{.selected = audio_routing::DevicePreference::id("mic-1"), .error = "gone", .changes = changes}});
  EXPECT_EQ(window->state().notice_text, "");
  apply({.microphone = MicrophoneStatus{.selected = audio_routing::DevicePreference::id("mic-1"), .changes = ++changes, .ready = true}});
  EXPECT_TRUE(routes().microphone_ready);
}

TEST_F(DeviceHealth, AVirtualMicrophoneBackAfterALossRaisesNoNoticeForItsOldError) {
  apply({.virtual_mic = VirtualMicStatus{.changes = 1, .ready = true}});
  EXPECT_TRUE(routes().virtual_mic_ready);
  EXPECT_EQ(window->state().status_text, "准备就绪");

  // No meeting is running in this test: unlike a microphone error, the loss of the virtual
  // microphone is shown while idle.
  apply({.virtual_mic = VirtualMicStatus{.error = "lost", .reconnects = 1, .changes = 2}});
  EXPECT_FALSE(routes().virtual_mic_ready);
  EXPECT_EQ(window->state().notice_text, "虚拟麦克风不可用：设备出错");

  window->state().notice_text = "";
  // Ready wins over an error text left in the status: the device counts as back and nothing is
  // shown.
  apply({.virtual_mic = VirtualMicStatus{.error = "stale", .reconnects = 1, .changes = 3, .ready = true}});
  EXPECT_TRUE(routes().virtual_mic_ready);
  EXPECT_EQ(window->state().notice_text, "");
}

// After a sound-server restart the followers report what the routes
// and streams say: each notice reads whole in both languages and names no
// module or endpoint id.
// "Not installed" only when a server that answers lists no cable: a lost
// stream or a server that is hung or gone leaves the row as it was.
TEST_F(DeviceHealth, OnlyAServerThatAnswersWithoutTheCableMakesTheVirtualDevicesMissing) {
  struct Step {
    const char* name;
    VirtualMicStatus status;
    bool missing;
  };
  // The steps build on each other. Only the unavailable input sets the flag, and the hung server
  // after it leaves the flag set, because it says nothing new about the cable. Only the cable
  // coming back clears it.
  const Step steps[] = {
      {"open", {.ready = true}, false},
      {"stream lost", {.error = "virtual microphone endpoint lost; reconnecting", .reconnects = 1}, false},
      {"server hung", {.error = "cubeb enumerate: Error", .reconnects = 1}, false},
      {"server gone", {.error = "cubeb context: Error", .reconnects = 1}, false},
      {"cable not listed", {.error = "speak input unavailable: kelvra_speak_cable", .reconnects = 1}, true},
      {"then the server hangs", {.error = "cubeb enumerate: Error", .reconnects = 1}, true},
      {"cable back", {.reconnects = 1, .ready = true}, false},
  };
  std::uint64_t changes = 0;
  // Taken by value, since the loop writes the change number into its own copy of the constant
  // step.
  for (Step step : steps) {
    step.status.changes = ++changes;
    apply({.virtual_mic = step.status});
    // The tick follows apply because the window's flags are written there, from the state that
    // apply has just updated.
    device_health_tick(api::MainWindowWeak(window), context, seen);
    EXPECT_EQ(window->state().virtual_devices_missing, step.missing) << step.name;
    EXPECT_EQ(routes().virtual_mic_ready, step.status.ready) << step.name;
  }
}

TEST_F(DeviceHealth, DeviceNoticesReadInBothLanguagesWithoutInternalNames) {
  // Takes the text from the real lookup, run on an empty endpoint list, so a rewording there is
  // tested here as well.
  const std::string missing =
      error_of(audio_routing::find_route_endpoint({}, "kelvra_speak_cable", audio::StreamDirection::Output)).user_text;
  struct Case {
    DeviceReadings readings;
    const char* chinese;
    const char* english;
  };
  set_running(true);
  // Elements of a braced list are evaluated from left to right, so the cases get the numbers 1 to
  // 5 in order. The virtual microphone sees 1, 2 and 4, which still rise, and each of its errors
  // counts as new.
  std::uint64_t changes = 0;
  for (const Case& c : {
           Case{{.virtual_mic = VirtualMicStatus{.error = missing, .changes = ++changes}},
                "虚拟麦克风不可用：设备未连接", "Virtual microphone unavailable: Device disconnected"},
           Case{{.virtual_mic = VirtualMicStatus{.error = "virtual microphone endpoint lost; reconnecting",
                                                 .reconnects = 1,
                                                 .changes = ++changes}},
                "虚拟麦克风不可用：连接中断，正在重连", "Virtual microphone unavailable: Connection lost; reconnecting"},
           Case{{.microphone = MicrophoneStatus{.selected = audio_routing::DevicePreference::id("mic-1"),
                                                .error = "speak input unavailable: kelvra_test_mic",
                                                .changes = ++changes}},
                "麦克风「Desk Mic」不可用，正在重试：设备未连接", "Microphone \"Desk Mic\" unavailable, retrying: Device disconnected"},
           // Right after a server is killed, before the catalog finds it gone.
           Case{{.virtual_mic = VirtualMicStatus{.error = "cubeb context: Error", .changes = ++changes}},
                "虚拟麦克风不可用：无法连接声音服务器", "Virtual microphone unavailable: Cannot reach the sound server"},
           Case{{.output = OutputFollowStatus{.preference = audio_routing::DevicePreference::system_default(),
                                              .error = "no physical output available",
                                              .changes = ++changes}},
                "译语输出不可用：未找到扬声器", "Translated-audio output unavailable: No speaker found"},
       }) {
    window->state().notice_text = "";
    apply(c.readings);
    const std::string& notice = window->state().notice_text;
    EXPECT_EQ(notice, c.chinese);
    // Translating to English must replace the whole notice, cause included, while asking for
    // Chinese must give the stored text back unchanged.
    EXPECT_EQ(api::translate_runtime_text(notice, true), c.english);
    EXPECT_EQ(api::translate_runtime_text(notice, false), c.chinese);
  }
}

// The user who follows the system default is told about the default, not
// about a device they never chose.
TEST_F(DeviceHealth, TheDefaultMicrophoneIsNamedAsTheDefault) {
  set_running(true);
  // The status still carries the id mic-1, whose row is labelled Desk Mic. With this flag set the
  // label must not appear in the notice.
  routes().microphone_follows_default = true;
  apply({.microphone = MicrophoneStatus{.selected = audio_routing::DevicePreference::id("mic-1"),
                                        .error = "selected microphone interrupted; reconnecting",
                                        .changes = 1}});
  EXPECT_EQ(window->state().notice_text, "麦克风（系统默认）不可用，正在重试：连接中断，正在重连");
  EXPECT_EQ(api::translate_runtime_text(window->state().notice_text, true),
            "Microphone (System default) unavailable, retrying: Connection lost; reconnecting");
}

// The meter moves only with captured audio: once the capture is lost, or
// the server gone, it reads 0 instead of its last level.
TEST_F(DeviceHealth, TheMicrophoneLevelReadsZeroWithoutACapture) {
  set_running(true);
  const MicrophoneStatus capturing{.selected = audio_routing::DevicePreference::id("mic-1"), .changes = 1, .ready = true};
  const MicrophoneStatus lost{.selected = audio_routing::DevicePreference::id("mic-1"),
                              .error = "selected microphone interrupted; reconnecting",
                              .changes = 2};
  struct Case {
    const char* name;
    MicrophoneStatus status;
    bool server_down;
    float level;
  };
  // The last case keeps a status that is still ready, as one read before the server went away
  // would be. The missing server alone has to bring the level to 0.
  const Case cases[] = {
      {"capturing", capturing, false, 0.6f},
      {"stream lost", lost, false, 0.0f},
      {"server gone", capturing, true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first and last case share change number 1, so each case starts with nothing seen.
    seen = DeviceHealthSeen{};
    routes().sound_server_down = c.server_down;
    // Stands for the last level shown. Applying a ready status must leave it alone.
    window->state().mic_level = 0.6f;
    apply({.microphone = c.status});
    EXPECT_EQ(window->state().mic_level, c.level);
  }
}

// A device's notice lasts as long as its cause: once the device is ready it
// comes down, unless a notice about something else has replaced it.
TEST_F(DeviceHealth, ADevicesNoticeComesDownOnceItIsReadyUnlessReplaced) {
  struct Case {
    const char* name;
    DeviceReadings failed;
    DeviceReadings ready;
    const char* notice;
  };
  const Case cases[] = {
      {"microphone", {.microphone = MicrophoneStatus{.selected = audio_routing::DevicePreference::id("mic-1"), .error = "gone", .changes = 1}},
       {.microphone = MicrophoneStatus{.selected = audio_routing::DevicePreference::id("mic-1"), .changes = 2, .ready = true}},
       "麦克风「Desk Mic」不可用，正在重试：设备出错"},
      {"output", {.output = OutputFollowStatus{.preference = audio_routing::DevicePreference::system_default(), .error = "not found", .changes = 1}},
       {.output = OutputFollowStatus{.preference = audio_routing::DevicePreference::system_default(), .device_id = "sink-a", .changes = 2, .ready = true}},
       "译语输出不可用：设备出错"},
      {"virtual microphone", {.virtual_mic = VirtualMicStatus{.error = "lost", .changes = 1}},
       {.virtual_mic = VirtualMicStatus{.changes = 2, .ready = true}}, "虚拟麦克风不可用：设备出错"},
  };
  for (const Case& c : cases) {
    for (const bool replaced : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (replaced ? ", replaced" : ""));
      // Each pass uses change numbers 1 and 2 again, so what was seen before has to be forgotten.
      seen = DeviceHealthSeen{};
      // Needed for the microphone case, whose notice shows only during a meeting.
      set_running(true);
      apply(c.failed);
      EXPECT_EQ(window->state().notice_text, c.notice);
      // A notice on another subject, put up after the device failed. The device becoming ready may
      // take down only its own notice, so this one has to survive.
      if (replaced) window->state().notice_text = "余额不足";
      apply(c.ready);
      EXPECT_EQ(window->state().notice_text, replaced ? "余额不足" : "");
    }
  }
  // Without a sound server every device fails for that one reason, which the
  // window already says.
  seen = DeviceHealthSeen{};
  routes().sound_server_down = true;
  window->state().notice_text = "声音服务器未运行";
  // The fresh seen object above matters here: with the old one these failures would count as
  // known, and the notice would stay whatever the server flag did.
  for (const Case& c : cases) apply(c.failed);
  EXPECT_EQ(window->state().notice_text, "声音服务器未运行");
}

TEST_F(DeviceHealth, ASourceErrorEndsTheMeetingUnlessItIsTheMeetingBus) {
  // The last letter counts: the fourth case passes the first 29 bytes and gets the general cause
  // instead of the text about two cables.
  const std::string two_cables = "Windows virtual audio requires";  // 30 bytes: the fixed notice
  struct Case {
    std::size_t row;
    listen::ListenSource source;
    std::string error;
    bool ends;
    std::string notice;
  };
  // An application is matched without its label: the renamed Zoom with 42 is still the selected
  // source and ends the meeting, while the one with 43 is not and leaves no trace. The meeting bus
  // may reconnect, so its error shows a notice and the meeting goes on.
  const Case cases[] = {
      {1, listen::ListenMeetingBus{}, "meeting bus endpoint lost; reconnecting", false, "对方音频来源不可用：连接中断，正在重连"},
      {2, listen::ListenSystem{}, "no sink", true, "对方音频来源不可用：设备出错"},
      {3, listen::ListenApp{7, "zoom", "Zoom (renamed)", 42}, two_cables, true, "对方音频来源不可用：请配置两条独立的 Windows 虚拟线缆"},
      {2, listen::ListenSystem{}, two_cables.substr(0, 29), true, "对方音频来源不可用：设备出错"},
      // Another source than the selected one is not this meeting's.
      {2, listen::ListenApp{7, "zoom", "Zoom", 43}, "ended", false, ""},
  };
  int stops = 0;
  // Only counts the calls. The meeting itself is ended through the meeting actions, which the
  // check of translation_running shows.
  context.stop_meeting = [&] { ++stops; };
  std::uint64_t revision = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    select_source(c.row);
    // Arms Listen in each case, so that the checks below can tell a start that was disarmed from
    // one that was never there.
    start->restart_direction(api::MeetingDirection::Listen, true, 0);
    set_running(true);
    window->state().notice_text = "";
    const int stops_before = stops;
    // The revision rises with each case while the selection stays at 1, so each error counts as a
    // new report on the same selection.
    apply({.source = workers::SourceState{.source = c.source, .error = c.error, .selection = 1, .revision = ++revision}});
    EXPECT_EQ(window->state().notice_text, c.notice);
    EXPECT_EQ(stops - stops_before, c.ends ? 1 : 0);
    EXPECT_EQ(window->state().translation_running, !c.ends);
    EXPECT_EQ(start->pending(api::MeetingDirection::Listen), !c.ends);
    // Once idle again, a system or application source counts as ready.
    EXPECT_EQ(routes().source_ready, c.ends);
  }
}

// The capture program ending on its own (with exit code 0 as well) is a
// lost capture: Listen stops, the meeting and its Speak direction go on.
TEST_F(DeviceHealth, ALostCaptureStopsListenButNotTheMeeting) {
  const std::string lost = "对方音频采集已中断；请重新选择来源";
  int stops = 0;
  window->on_stop_translation([&] { ++stops; });
  select_source(2);
  start->restart_direction(api::MeetingDirection::Listen, true, 0);
  set_running(true);
  window->state().listen_enabled = true;
  // Also an error on selected system audio, which ended the meeting in the test before. This state
  // counts a failure and carries the text of a lost capture, and then only Listen is given up.
  apply({.source = workers::SourceState{.source = listen::ListenSystem{}, .error = lost, .selection = 1, .failures = 1, .revision = 1}});
  EXPECT_EQ(stops, 0);
  EXPECT_TRUE(window->state().translation_running);
  EXPECT_FALSE(window->state().listen_enabled);
  EXPECT_FALSE(start->pending(api::MeetingDirection::Listen));
  // This text is shown in full after the prefix, not reduced to a general cause.
  EXPECT_EQ(window->state().notice_text, "对方音频来源不可用：" + lost);
  EXPECT_FALSE(routes().source_ready);
}

TEST_F(DeviceHealth, SourceReadinessFollowsTheSelectedRowsKind) {
  struct Case {
    std::size_t row;
    bool bus_present;
    bool running;
    bool status_ready;
    bool ready;
  };
  // Idle, the kind of row decides: system audio and a running application are ready without a
  // capture, the bus needs its cable, and Off or a missing application is not ready even if the
  // status says so. Running, the status must be ready and also be for the selected source.
  const Case cases[] = {
      {0, true, false, true, false},   // off
      {4, true, false, true, false},   // an application that is not running
      {2, true, false, false, true},   // system audio while idle
      {3, true, false, false, true},   // an application while idle
      {1, true, false, false, true},   // the meeting bus while idle
      {1, false, false, true, false},  // the meeting bus without its row's cable
      {2, true, true, false, false},   // running: only once captured
      {2, true, true, true, true},
      {3, true, true, true, false},    // running: the status is for another source
  };
  std::uint64_t revision = 0;
  for (const Case& c : cases) {
    select_source(c.row);
    routes().meeting_bus_present = c.bus_present;
    set_running(c.running);
    // The status names system audio throughout, which is why row 3 stays not ready during a
    // meeting although the capture reports ready.
    apply({.source = workers::SourceState{.source = listen::ListenSystem{}, .selection = 1, .revision = ++revision, .ready = c.status_ready}});
    EXPECT_EQ(routes().source_ready, c.ready) << c.row << c.running << c.status_ready;
  }
}

TEST_F(DeviceHealth, PlaybackIsReadyOnlyOnTheSelectedOutput) {
  apply({.output = OutputFollowStatus{.preference = audio_routing::DevicePreference::system_default(), .device_id = "sink-a", .device_label = "Speakers",
                                       .changes = 1, .ready = true}});
  EXPECT_TRUE(routes().playback_ready);
  EXPECT_EQ(window->state().output_summary, "译语输出 Speakers");
  // Moves the selection to the Headphones row. The status that follows must carry the same
  // preference to count for it.
  routes().selected_output = 1;
  // The error ends in the device id; the notice gives only the cause, that the device is not
  // connected. It is shown with no meeting running.
  apply({.output = OutputFollowStatus{.preference = audio_routing::DevicePreference::id("headphones"), .device_label = "未找到",
                                       .error = "selected physical output unavailable: headphones", .changes = 2}});
  EXPECT_FALSE(routes().playback_ready);
  EXPECT_EQ(window->state().notice_text, "译语输出不可用：设备未连接");
  apply({.output = OutputFollowStatus{.preference = audio_routing::DevicePreference::id("headphones"), .device_id = "headphones",
                                       .device_label = "Headphones", .changes = 3, .ready = true}});
  EXPECT_TRUE(routes().playback_ready);
}

TEST_F(DeviceHealth, TheTickSendsTheStartsThenWritesTheEnableFlags) {
  // Speak depends on microphone_ready here: it ends up enabled although the virtual microphone is
  // not ready. That lack is reported separately, through virtual_devices_missing.
  routes().virtual_mic_ready = false;
  routes().microphone_ready = routes().playback_ready = routes().source_ready = true;
  bool sent = false;
  // Called in the middle of the tick, so it can see that the flags are not written yet. The sent
  // variable proves that it ran; without it, a tick that skipped the starts would pass unnoticed.
  context.send_starts = [&](api::MainWindow& shown) {
    sent = true;
    EXPECT_FALSE(shown.get_speak_enabled());  // the flags come after the starts
  };
  device_health_tick(api::MainWindowWeak(window), context, seen);
  EXPECT_TRUE(sent);
  const auto& state = window->state();
  EXPECT_TRUE(state.speak_enabled);
  EXPECT_TRUE(state.listen_enabled);
  EXPECT_TRUE(state.playback_enabled);
  EXPECT_TRUE(state.virtual_devices_missing);
  EXPECT_TRUE(state.audio_routes_ready);
}

}  // namespace
}  // namespace kelvra::app::devices
