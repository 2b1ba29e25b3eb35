#include "app/devices/audio_setup_results.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>

#include "app/devices/tests/audio_setup_fixture.h"
#include "base/log.h"

namespace kelvra::app::devices {
namespace {

using testing::ready_detection;

constexpr const char* preflight_failed_zh =
    "音频准备失败，请在音频设备设置中重新检测 Hi-Fi Cable，或检查 Windows 声音设置后重试。";
constexpr const char* preflight_failed_en =
    "Audio preparation failed. Re-detect Hi-Fi Cable under Audio devices, or check Windows Sound settings, then "
    "retry.";

class AudioSetupResults : public ::testing::Test, protected testing::AudioSetupFixture {
 protected:
  // A start waiting for its preflight, with everything the preflight checks
  // as the start left it.
  void pending_start() {
    auto& state = window.state();
    state.start_after_preflight = true;
    state.audio_preparing = true;
    state.preflight_generation = 7;
    state.signed_in = true;
    state.active_page = 0;
    state.service_index = 2;
    state.pending_start_service_index = 2;
    state.managed_access = false;
    state.pending_start_managed_access = false;
    settings.settings.listen_source = store::ListenSourceSetting::meeting_bus();
    settings.settings.windows_audio = detection.routes;
    settings.settings.windows_cables_verified = "old signature";
  }

  AudioPreflightOutcome outcome() const { return {detection.routes, 7, detection}; }

  void expect_preflight_failure(const std::string& logged) {
    const auto& state = window.state();
    EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_HIFI"),
              std::vector<std::string>{"KELVRA_HIFI start_preflight_failed error=" + logged});
    EXPECT_FALSE(state.start_after_preflight);
    EXPECT_FALSE(state.audio_preparing);
    EXPECT_EQ(state.status_text, "准备就绪");
    EXPECT_EQ(state.audio_setup_message, state.ui_english ? preflight_failed_en : preflight_failed_zh);
    EXPECT_EQ(state.notice_text, state.audio_setup_message);
    EXPECT_EQ(catalog.count(), 0);
  }

  audio_routing::WindowsCableDetection detection = ready_detection();
  log::Capture log;
};

TEST_F(AudioSetupResults, CancelledPreflightOnlyClearsItsFlags) {
  const std::function<void()> cancellations[] = {
      [this] { window.state().start_after_preflight = false; },
      [this] { window.state().preflight_generation = 8; },
  };
  for (const auto& cancel : cancellations) {
    pending_start();
    window.state().hifi_configuring = true;
    cancel();
    window.clear_record();
    apply_audio_preflight_result(window, setup, outcome());
    EXPECT_EQ(window.record(), (std::vector<std::string>{"hifi_configuring=false", "audio_preparing=false"}));
  }
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(std::filesystem::exists(settings_file()));
}

TEST_F(AudioSetupResults, PreflightFailsWhenItsSelectionChanged) {
  const std::function<void()> changes[] = {
      [this] { settings.settings.listen_source = store::ListenSourceSetting::system(); },
      [this] { settings.settings.windows_audio.listen_render_id = "other"; },
      [this] { window.state().signed_in = false; },
      [this] { window.state().active_page = 1; },
      [this] { window.state().service_index = 3; },
      [this] { window.state().managed_access = true; },
  };
  int index = 0;
  for (const auto& change : changes) {
    SCOPED_TRACE(index++);
    log::Capture attempt;
    pending_start();
    change();
    apply_audio_preflight_result(window, setup, outcome());
    const auto& state = window.state();
    EXPECT_EQ(attempt.matching(log::Stream::Err, "KELVRA_HIFI"),
              std::vector<std::string>{"KELVRA_HIFI start_preflight_failed error=Audio or account selection "
                                       "changed; start again"});
    EXPECT_FALSE(state.audio_preparing);
    EXPECT_EQ(state.notice_text, preflight_failed_zh);
    EXPECT_EQ(settings.settings.windows_cables_verified, "old signature");
  }
  EXPECT_EQ(catalog.count(), 0);
}

TEST_F(AudioSetupResults, PreflightErrorAndFailedSaveTakeTheFailurePath) {
  pending_start();
  window.state().ui_english = true;
  apply_audio_preflight_result(window, setup,
                               {detection.routes, 7, fail(ErrorKind::Io, "Set audio format: busy")});
  expect_preflight_failure("Set audio format: busy");

  log::Capture again;
  pending_start();
  window.state().ui_english = false;
  break_saving();
  apply_audio_preflight_result(window, setup, outcome());
  const auto lines = again.matching(log::Stream::Err, "KELVRA_HIFI start_preflight_failed error=");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_GT(lines[0].size(), std::string("KELVRA_HIFI start_preflight_failed error=").size());
  EXPECT_EQ(window.state().notice_text, preflight_failed_zh);
  // The routes stay applied in memory.
  EXPECT_TRUE(settings.settings.windows_cables_verified.empty());
}

TEST_F(AudioSetupResults, SuccessfulPreflightHandsTheStartToTheDeviceRefresh) {
  pending_start();
  apply_audio_preflight_result(window, setup, outcome());
  const auto& state = window.state();
  EXPECT_TRUE(state.hifi_setup_failed);
  EXPECT_TRUE(state.start_after_device_refresh);
  EXPECT_TRUE(state.audio_preparing);
  EXPECT_TRUE(state.hifi_cable_ready);
  EXPECT_EQ(catalog.count(), 1);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(settings.settings.windows_cables_verified.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(settings_file()));
  EXPECT_EQ(store.load_settings().windows_audio, detection.routes);
  ASSERT_TRUE(routes.current().ok());
  EXPECT_EQ(routes.current()->listen_capture_id, "listen_output");
}

TEST_F(AudioSetupResults, HifiConfigurationReportsInTheInterfaceLanguage) {
  window.state().ui_english = true;
  window.state().audio_preparing = true;
  window.state().hifi_configuring = true;
  apply_hifi_configuration_result(window, setup, fail(ErrorKind::Io, "endpoint busy"));
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_HIFI"),
            std::vector<std::string>{"KELVRA_HIFI automatic_configuration_failed error=endpoint busy"});
  EXPECT_EQ(window.state().audio_setup_message,
            "Couldn't complete setup. Close any apps using Hi-Fi Cable and try again, or use manual settings.");
  EXPECT_FALSE(window.state().audio_preparing);
  EXPECT_FALSE(window.state().hifi_configuring);
  EXPECT_EQ(catalog.count(), 0);

  window.state().ui_english = false;
  apply_hifi_configuration_result(window, setup, detection);
  EXPECT_TRUE(window.state().hifi_setup_failed);
  EXPECT_EQ(catalog.count(), 1);
}

TEST_F(AudioSetupResults, HifiConfigurationWhoseRoutesCannotBeSavedFails) {
  break_saving();
  apply_hifi_configuration_result(window, setup, detection);
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_HIFI automatic_configuration_failed").size(), 1u);
  EXPECT_EQ(window.state().audio_setup_message,
            "暂时未能完成配置。请关闭正在使用 Hi-Fi Cable 的应用后重试，也可以手动设置。");
  EXPECT_EQ(catalog.count(), 0);
}

TEST_F(AudioSetupResults, DriverInstallBothWays) {
  window.state().driver_installing = true;
  window.state().virtual_devices_missing = true;
  apply_driver_install_result(window, catalog.refresh, Status{});
  EXPECT_EQ(log.matching(log::Stream::Out, "KELVRA_DRIVERS"),
            std::vector<std::string>{"KELVRA_DRIVERS installed_on_startup=true"});
  EXPECT_FALSE(window.state().driver_installing);
  EXPECT_FALSE(window.state().virtual_devices_missing);
  // The install's note, then the refresh it asks for.
  const std::vector<std::string>& record = window.record();
  EXPECT_NE(std::find(record.begin(), record.end(), "status_text=虚拟声卡已安装，正在刷新设备"), record.end());
  EXPECT_EQ(window.state().status_text, "正在刷新音频设备");
  EXPECT_EQ(catalog.count(), 1);

  window.state().driver_installing = true;
  apply_driver_install_result(window, catalog.refresh, fail(ErrorKind::Io, "exit code: 7"));
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_DRIVERS"),
            std::vector<std::string>{"KELVRA_DRIVERS install unavailable: exit code: 7"});
  EXPECT_FALSE(window.state().driver_installing);
  EXPECT_TRUE(window.state().virtual_devices_missing);
  EXPECT_EQ(window.state().notice_text, "虚拟声卡安装失败：exit code: 7");
  EXPECT_EQ(window.state().audio_setup_message, "虚拟声卡安装失败：exit code: 7");
  EXPECT_EQ(catalog.count(), 1);
}

TEST_F(AudioSetupResults, CableTestRefreshesEitherWay) {
  window.state().ui_english = true;
  window.state().audio_preparing = true;
  apply_cable_test_result(window, catalog.refresh, Status{});
  EXPECT_TRUE(window.state().routes_verified);
  EXPECT_FALSE(window.state().audio_preparing);
  EXPECT_EQ(window.state().cable_check_detail,
            "Cable signal and isolation check passed. Use CABLE Output as the meeting microphone and Hi-Fi Cable "
            "Input as its speaker.");

  apply_cable_test_result(window, catalog.refresh,
                          fail(ErrorKind::Io, "Audio devices changed during the test; detect again"));
  EXPECT_FALSE(window.state().routes_verified);
  EXPECT_EQ(window.state().notice_text, "Audio devices changed during the test; detect again");
  EXPECT_EQ(catalog.count(), 2);
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace kelvra::app::devices
