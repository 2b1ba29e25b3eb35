/*
 * Feeds finished results straight to the functions that apply them, with no worker between, and
 * checks the window, the route flags, the log and the number of device refreshes asked for. The
 * window and the route state hold several flags in parallel, so the tests check both sides where a
 * result must lower or raise them together. The refresh count adds up within a test, so a later
 * check includes the requests of earlier steps.
 */
#include "app/devices/audio_setup_results.h"

#include <gtest/gtest.h>

#include "app/devices/tests/audio_setup_fixture.h"
#include "base/log.h"

namespace kelvra::app::devices {
namespace {

using testing::ready_detection;

class AudioSetupResults : public ::testing::Test, protected testing::AudioSetupFixture {
 protected:
  audio_routing::WindowsCableDetection detection = ready_detection();
  AudioRouteState routes;
  // Collects what is logged during the test; the checks pick lines by stream and prefix.
  log::Capture log;
};

// In Chinese in the English window too, which words it.
TEST_F(AudioSetupResults, HifiConfigurationFailureIsSaid) {
  window.state().ui_english = true;
  routes.audio_preparing = true;
  routes.hifi_configuring = true;
  apply_hifi_configuration_result(window, routes, setup, fail(ErrorKind::Io, "endpoint busy"));
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_HIFI"),
            std::vector<std::string>{"KELVRA_HIFI automatic_configuration_failed error=endpoint busy"});
  EXPECT_EQ(window.state().audio_setup_message,
            "暂时未能完成配置。请关闭正在使用 Hi-Fi Cable 的应用后重试，也可以手动设置。");
  EXPECT_FALSE(window.state().audio_preparing);
  EXPECT_FALSE(routes.hifi_configuring);
  EXPECT_FALSE(window.state().hifi_configuring);
  // A failed configuration asks for no refresh, so the count of 1 further down belongs to the
  // successful result alone.
  EXPECT_EQ(catalog.count(), 0);

  window.state().ui_english = false;
  apply_hifi_configuration_result(window, routes, setup, detection);
  EXPECT_TRUE(window.state().hifi_setup_failed);
  EXPECT_EQ(catalog.count(), 1);
}

TEST_F(AudioSetupResults, HifiConfigurationWhoseRoutesCannotBeSavedFails) {
  // The detection passed in is a good one. The failing save by itself turns the result into a
  // failure, with the same message as a busy endpoint and no refresh.
  break_saving();
  apply_hifi_configuration_result(window, routes, setup, detection);
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_HIFI automatic_configuration_failed").size(), 1u);
  EXPECT_EQ(window.state().audio_setup_message,
            "暂时未能完成配置。请关闭正在使用 Hi-Fi Cable 的应用后重试，也可以手动设置。");
  EXPECT_EQ(catalog.count(), 0);
}

TEST_F(AudioSetupResults, DriverInstallBothWays) {
  // The state a running install leaves behind, set by hand in both places because no handler has
  // run here.
  routes.driver_installing = true;
  window.state().driver_installing = true;
  routes.virtual_devices_missing = window.state().virtual_devices_missing = true;
  window.state().notice_text = "正在安装虚拟声卡；系统音频将短暂中断";
  apply_driver_install_result(window, routes, catalog.refresh, Status{});
  EXPECT_EQ(log.matching(log::Stream::Out, "KELVRA_DRIVERS"),
            std::vector<std::string>{"KELVRA_DRIVERS installed_on_startup=true"});
  EXPECT_FALSE(routes.driver_installing);
  EXPECT_FALSE(window.state().driver_installing);
  EXPECT_FALSE(window.state().virtual_devices_missing);
  EXPECT_FALSE(routes.virtual_devices_missing);
  // The install's warning goes, and the refresh it asks for runs.
  EXPECT_EQ(window.state().notice_text, "");
  EXPECT_TRUE(window.state().devices_refreshing);
  EXPECT_EQ(catalog.count(), 1);

  // The success above lowered these flags and emptied the notice, so the running install is set up
  // again for the failing result.
  routes.driver_installing = true;
  window.state().driver_installing = true;
  window.state().notice_text = "正在安装虚拟声卡；系统音频将短暂中断";
  apply_driver_install_result(window, routes, catalog.refresh, fail(ErrorKind::Io, "exit code: 7"));
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_DRIVERS"),
            std::vector<std::string>{"KELVRA_DRIVERS install unavailable: exit code: 7"});
  EXPECT_FALSE(routes.driver_installing);
  EXPECT_FALSE(window.state().driver_installing);
  EXPECT_TRUE(window.state().virtual_devices_missing);
  EXPECT_TRUE(routes.virtual_devices_missing);
  // On the devices card and the wizard's step; the install's warning on the
  // page's notice line goes.
  EXPECT_EQ(window.state().driver_install_failure, "虚拟声卡安装失败：exit code: 7");
  EXPECT_EQ(window.state().audio_setup_message, "虚拟声卡安装失败：exit code: 7");
  EXPECT_EQ(window.state().notice_text, "");
  // Still the one request of the successful install: the failed one adds none.
  EXPECT_EQ(catalog.count(), 1);
}

TEST_F(AudioSetupResults, CableTestRefreshesEitherWay) {
  // In Chinese whatever the interface language: the window words it.
  window.state().ui_english = true;
  routes.audio_preparing = true;
  apply_cable_test_result(window, routes, catalog.refresh, Status{});
  EXPECT_TRUE(window.state().routes_verified);
  EXPECT_FALSE(routes.audio_preparing);
  EXPECT_FALSE(window.state().audio_preparing);
  EXPECT_EQ(window.state().cable_check_detail,
            "线路信号与隔离检测通过。请将会议软件的麦克风设为 CABLE Output，扬声器设为 Hi-Fi Cable Input。");

  // Follows a passed test in the same window, so the verified flag has to be taken back and not
  // merely left down.
  apply_cable_test_result(window, routes, catalog.refresh,
                          fail(ErrorKind::Io, "Audio devices changed during the test; detect again"));
  EXPECT_FALSE(window.state().routes_verified);
  EXPECT_EQ(window.state().notice_text, "Audio devices changed during the test; detect again");
  // One request for the pass and one for the failure.
  EXPECT_EQ(catalog.count(), 2);
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace kelvra::app::devices
