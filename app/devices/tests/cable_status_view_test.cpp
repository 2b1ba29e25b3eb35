/*
 * Checks how a cable detection becomes text and flags: the label and detail of each status, the
 * rule for calling the routes verified, and the view that writes both to the window and the route
 * state. The starting point is a detection with both cables ready, and each test changes just the
 * part it is about. Some window texts stay Chinese even when the interface is English, so those
 * are compared after passing through the runtime translation.
 */
#include "app/devices/cable_status_view.h"

#include <gtest/gtest.h>

#include "api/runtime_text.h"
#include "app/devices/tests/audio_setup_fixture.h"

namespace kelvra::app::devices {
namespace {

using audio_routing::CableStatus;
using audio_routing::CableStatusKind;
using testing::ready_detection;

// One status with the exact words expected for it; the label is the short form, the detail the
// longer one.
struct StatusTexts {
  CableStatus status;
  const char* label_zh;
  const char* label_en;
  const char* detail_zh;
  const char* detail_en;
};

TEST(CableStatusTexts, EachStatusInBothLanguages) {
  const StatusTexts table[] = {
      {CableStatus::of(CableStatusKind::NotInstalled), "未安装", "Not installed", "未安装", "Not installed"},
      {CableStatus::of(CableStatusKind::NotReady), "待就绪", "Not ready",
       "驱动已注册，端点尚未就绪。请重新检测或重启 Windows；仍可使用系统采集。",
       "Registered, endpoints not ready. Detect again or restart Windows; system capture remains available."},
      {CableStatus::of(CableStatusKind::RestartRequired), "待重启", "Restart required",
       "已安装，Windows 提示需要重启后才能使用此驱动。请保存工作并重启电脑。",
       "Installed. Windows requires a restart before this driver can be used."},
      {CableStatus::needs_attention("driver node stopped"), "异常", "Needs attention",
       "需要检查: driver node stopped", "Needs attention: driver node stopped"},
      {CableStatus::of(CableStatusKind::Ready), "已就绪", "Ready", "已安装 · 端点就绪",
       "Installed · endpoints ready"},
  };
  for (const auto& row : table) {
    // Names the row in a failure message, as the four checks below are the same lines for each
    // status.
    SCOPED_TRACE(row.label_en);
    EXPECT_EQ(cable_status_label(row.status, false), row.label_zh);
    EXPECT_EQ(cable_status_label(row.status, true), row.label_en);
    EXPECT_EQ(cable_status_detail(row.status, false), row.detail_zh);
    EXPECT_EQ(cable_status_detail(row.status, true), row.detail_en);
  }
}

TEST(RoutesVerified, NeedsTheVerifiedSignatureAndTheDetectedIds) {
  auto detection = ready_detection();
  store::Settings settings;
  // Saved ids and saved signature both match the detection here. The cases after this each start
  // from a copy of these settings, so a refusal can be put down to the one thing changed.
  settings.windows_audio = detection.routes;
  settings.windows_cables_verified = audio_routing::cable_signature(detection);
  EXPECT_TRUE(routes_verified(settings, detection));

  store::Settings other_listen = settings;
  // The signature still matches; a single differing route id is enough to refuse.
  other_listen.windows_audio.listen_capture_id = "elsewhere";
  EXPECT_FALSE(routes_verified(other_listen, detection));

  store::Settings stale = settings;
  // Here the ids still match and only the signature differs: it says 44100, while the endpoints of
  // ready_detection are all at 48000.
  stale.windows_cables_verified = "listen:44100:2";
  EXPECT_FALSE(routes_verified(stale, detection));

  // Hi-Fi Cable not ready: no signature, even if the saved one is empty too.
  auto not_ready = detection;
  not_ready.hifi_cable = CableStatus::of(CableStatusKind::NotReady);
  store::Settings empty = settings;
  empty.windows_cables_verified.clear();
  EXPECT_FALSE(routes_verified(empty, not_ready));
}

class ShowWindowsAudioStatus : public ::testing::Test {
 protected:
  kelvra::testing::FakeMainWindow window;
  AudioRouteState routes;
  store::Settings settings;
  audio_routing::WindowsCableDetection detection = ready_detection();
};

TEST_F(ShowWindowsAudioStatus, ReadyCablesInChinese) {
  // No verified signature is saved in these settings, so although both cables are ready the detail
  // speaks of ready endpoints and not of a passed check.
  settings.listen_source = store::ListenSourceSetting::meeting_bus();
  settings.hifi_recommendation_dismissed = true;
  show_windows_audio_status(window, routes, settings, detection);
  const auto& state = window.state();
  EXPECT_EQ(state.cable_status_text, "已就绪");
  EXPECT_EQ(state.driver_status_text, "");
  EXPECT_EQ(state.cable_check_detail, "已安装 · 端点就绪");
  EXPECT_FALSE(state.drivers_ready);
  EXPECT_TRUE(state.hifi_cable_ready);
  EXPECT_EQ(state.cable_short_status, "已就绪");
  EXPECT_FALSE(state.hifi_cable_missing);
  EXPECT_FALSE(state.routes_verified);
  EXPECT_TRUE(state.audio_setup_confirmed);
  EXPECT_TRUE(state.listen_via_meeting_bus);
  // The program keeps what it showed.
  EXPECT_TRUE(routes.hifi_cable_ready);
  EXPECT_FALSE(routes.hifi_cable_missing);
  EXPECT_TRUE(routes.listen_via_meeting_bus);
}

TEST_F(ShowWindowsAudioStatus, VerifiedRoutesShowTheCheckPassedDetail) {
  // The same ready cables as in the test above, now with the matching ids and signature, which is
  // what changes the detail to the passed check.
  settings.windows_audio = detection.routes;
  settings.windows_cables_verified = audio_routing::cable_signature(detection);
  window.state().ui_english = true;
  show_windows_audio_status(window, routes, settings, detection);
  EXPECT_TRUE(window.state().routes_verified);
  // In Chinese in an English window too: the window words it when it shows it.
  EXPECT_EQ(window.state().cable_check_detail, "已安装 · 线路信号与隔离检测通过");
  EXPECT_EQ(api::translate_runtime_text(window.state().cable_check_detail, true),
            "Installed · cable signal and isolation check passed");
}

TEST_F(ShowWindowsAudioStatus, SpeakCableDetailOnlyWhenItNeedsAction) {
  const std::pair<CableStatus, const char*> table[] = {
      {CableStatus::of(CableStatusKind::NotInstalled), ""},
      {CableStatus::of(CableStatusKind::Ready), ""},
      {CableStatus::of(CableStatusKind::RestartRequired),
       "Installed. Windows requires a restart before this driver can be used."},
      {CableStatus::needs_attention("no endpoints"), "Needs attention: no endpoints"},
  };
  window.state().ui_english = true;
  for (const auto& [status, detail] : table) {
    // Only the speak cable changes from row to row; the Hi-Fi Cable stays ready, so the text
    // checked comes from the speak cable's status.
    detection.vb_cable = status;
    show_windows_audio_status(window, routes, settings, detection);
    EXPECT_EQ(api::translate_runtime_text(window.state().driver_status_text, true), detail);
    EXPECT_EQ(window.state().drivers_ready, status.kind == CableStatusKind::NotInstalled);
  }
}

TEST_F(ShowWindowsAudioStatus, HifiSetupFlagClearsOnlyWhileNotReadyAndNotConfiguring) {
  struct Case {
    CableStatusKind hifi;
    bool configuring;
    bool flag_after;
  };
  // A ready cable leaves the flag alone, and so does one that is not ready while a configuration
  // runs. Once none runs, a cable that is not ready or not installed clears it.
  const Case table[] = {{CableStatusKind::Ready, false, true},
                        {CableStatusKind::NotReady, true, true},
                        {CableStatusKind::NotReady, false, false},
                        {CableStatusKind::NotInstalled, false, false}};
  for (const auto& row : table) {
    // Raised again for each row, since the row before may have cleared it.
    window.state().hifi_setup_failed = true;
    detection.hifi_cable = CableStatus::of(row.hifi);
    // Set in the route state alone; the window's own configuring flag is left untouched, so the
    // view has to take it from here.
    routes.hifi_configuring = row.configuring;
    show_windows_audio_status(window, routes, settings, detection);
    EXPECT_EQ(window.state().hifi_setup_failed, row.flag_after) << static_cast<int>(row.hifi) << row.configuring;
    EXPECT_EQ(window.state().hifi_cable_missing, row.hifi == CableStatusKind::NotInstalled);
    EXPECT_EQ(routes.hifi_cable_missing, row.hifi == CableStatusKind::NotInstalled);
    EXPECT_EQ(routes.hifi_cable_ready, row.hifi == CableStatusKind::Ready);
  }
}

TEST_F(ShowWindowsAudioStatus, MeetingBusOnlyForExactlyThatSource) {
  // The first two differ from the bus's name by a trailing space and a capital letter, so the
  // match must be exact; the other two name different sources.
  for (const char* source : {"meeting-bus ", "Meeting-bus", "system", "app:zoom"}) {
    settings.listen_source = store::listen_source_from_text(source);
    show_windows_audio_status(window, routes, settings, detection);
    EXPECT_FALSE(window.state().listen_via_meeting_bus) << source;
    EXPECT_FALSE(routes.listen_via_meeting_bus) << source;
  }
}

}  // namespace
}  // namespace kelvra::app::devices
