/*
 * Runs hand-built audio route states through apply_device_catalog into a fake window and checks
 * what arrives there: the order of the writes, the selected rows and the labels in both languages.
 * The first two tests start from the rows of sample_state and change only what they need on their
 * own copy. The last test takes show_device_status by itself and checks which session statuses a
 * device note may replace.
 */
#include "app/devices/device_catalog.h"

#include <gtest/gtest.h>

#include "app/window/session_status.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::devices {
namespace {

using kelvra::testing::FakeMainWindow;

// source_ready is left at its default, so the first test expects listen_enabled=false beside two
// true flags. Microphone row 2 is a device that is gone: it stays selected and is labelled as
// disconnected.
AudioRouteState sample_state() {
  AudioRouteState state;
  state.microphone_rows = {workers::InputOff{}, workers::InputDevice{"mic", "Mic"}, workers::InputMissingDevice{"gone"}};
  state.selected_microphone = 2;
  state.source_rows = {listen::ListenOff{}, listen::ListenMeetingBus{}, listen::ListenSystem{}};
  state.selected_source = 1;
  state.output_rows = {{audio_routing::DevicePreference::system_default(), "系统默认（未找到扬声器）"}, {audio_routing::DevicePreference::id("x"), "X"}};
  state.selected_output = 1;
  state.microphone_ready = true;
  state.playback_ready = true;
  return state;
}

TEST(DeviceCatalog, WritesTheListsThenTheIndicesThenTheFlags) {
  FakeMainWindow window;
  window.set_ui_english(true);
  // Drops the write made by set_ui_english, because the whole record is compared below, order
  // included.
  window.clear_record();
  apply_device_catalog(window, sample_state());
  EXPECT_EQ(window.record(), (std::vector<std::string>{
                                 "microphone_rows=[Off, Mic, Device disconnected · gone]",
                                 "source_options=[Off, Meeting speakers · Hi-Fi Cable (not ready), System audio (all apps)]",
                                 "output_devices=[System default (no speaker found), X]",
                                 "microphone_index=2",
                                 "source_index=1",
                                 "output_index=1",
                                 "speak_enabled=true",
                                 "listen_enabled=false",
                                 "playback_enabled=true",
                             }));
}

TEST(DeviceCatalog, ChineseLabelsAndAPresentMeetingBus) {
  FakeMainWindow window;
  AudioRouteState state = sample_state();
  state.meeting_bus_present = true;
  apply_device_catalog(window, state);
  EXPECT_EQ(window.state().microphone_rows, (api::TextList{"关闭", "Mic", "设备未连接 · gone"}));
  EXPECT_EQ(window.state().source_options,
            (api::TextList{"关闭", "会议扬声器 · Hi-Fi Cable（推荐）", "系统声音（所有应用）"}));
}

TEST(DeviceCatalog, DeviceStatusStaysOffARunningMeetingAndItsEnding) {
  using enum api::SessionPhase;
  struct Case {
    bool running;
    std::string shown;
    api::SessionPhase phase;
    std::string after;
  };
  // Idle and Connecting give way to the note, and Connecting then reads as Idle. Running, Stopped
  // and Failed keep their text, the last two even though running is false.
  const Case cases[] = {
      {false, "准备就绪", Idle, "音频设备已刷新"},          {true, "准备就绪", Running, "准备就绪"},
      {false, "已停止", Stopped, "已停止"},                 {false, "连接失败", Failed, "连接失败"},
      {false, "正在刷新音频设备", Idle, "音频设备已刷新"},  {false, "正在连接", Connecting, "音频设备已刷新"},
  };
  for (const Case& c : cases) {
    FakeMainWindow window;
    window::show_session_status(window, c.phase, c.shown);
    show_device_status(window, c.running, "音频设备已刷新");
    EXPECT_EQ(window.state().status_text, c.after) << c.shown;
    // A device status is a note: it reports no phase of its own.
    EXPECT_EQ(window::session_phase(window), c.after == c.shown ? c.phase : Idle) << c.shown;
  }
}

}  // namespace
}  // namespace kelvra::app::devices
