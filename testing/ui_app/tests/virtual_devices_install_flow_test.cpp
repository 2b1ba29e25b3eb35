// The first run's Install on a sound server without cables: the program
// stands in the build's program folder, or in the bin/ folder of an
// install, so the guide's Install runs the real driver setup found beside
// it or in the install's helper folder, and the meeting rows name the
// cable it added.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/pulse/private_pulse.h"
#include "testing/ui_app/ui_app_harness.h"

namespace kelvra::testing {
namespace {

constexpr const char* cable_microphone = "CABLE Output (VB-Audio Virtual Cable)";

QQuickItem* find_visible_in(QQuickItem* item, const QString& object_name) {
  if (item == nullptr || !item->isVisible()) return nullptr;
  if (item->objectName() == object_name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = find_visible_in(child, object_name)) return found;
  }
  return nullptr;
}

class VirtualDevicesInstallFlow : public ::testing::TestWithParam<const char*> {};

TEST_P(VirtualDevicesInstallFlow, TheGuidesInstallRunsTheSetupOfTheProgramsFolderAndTheRowsNameTheCable) {
  UiAppHarness app({.pulse = {.cables = false}, .program = std::filesystem::path(GetParam()) / "kelvra"});
  // A device that stays the default, so the cable's arrival does not
  // change the defaults under the audio library's live context. It goes
  // with the daemon, after the program.
  ASSERT_EQ(app.pulse().pactl({"load-module", "module-null-sink", "sink_name=anchor"}).exit_code, 0) << app.pulse().log();
  ASSERT_TRUE(kelvra::testing::wait_until_listed("anchor", app.pulse().server()));
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"set-default-sink", "anchor"}, {"set-default-source", "anchor.monitor"}}) {
    ASSERT_EQ(app.pulse().pactl(command).exit_code, 0) << app.pulse().log();
  }
  ASSERT_NO_FATAL_FAILURE(app.start_signed_in());
  ASSERT_TRUE(app.wait_member("onboarding_open", true));
  ASSERT_TRUE(app.wait_member("virtual_devices_missing", true));

  // Welcome, permissions, then the virtual devices.
  ASSERT_TRUE(app.click("primary_button"));
  ASSERT_TRUE(app.click("primary_button"));
  QQuickItem* band = app.wait_item("InstallVirtualDevicesAdminButton");
  ASSERT_NE(band, nullptr);
  app.click(find_visible_in(band, "install_button"));
  QQuickItem* prompt = app.wait_item("InstallPromptDialog");
  ASSERT_NE(prompt, nullptr);
  app.click(find_visible_in(prompt, "install_button"));

  ASSERT_TRUE(app.wait_member("virtual_devices_missing", false, std::chrono::seconds(60)))
      << "the install says: " << app.member("audio_setup_message").toString().toStdString();
  EXPECT_EQ(app.member("audio_setup_message").toString().toStdString(), "");
  EXPECT_EQ(app.item("install_failure_text"), nullptr);
  EXPECT_NE(app.pulse().pactl({"list", "short", "sources"}).out.find("kelvra_speak_cable_output"), std::string::npos);
  ASSERT_TRUE(app.wait_until([&] { return app.member("meeting_mic_label").toString() == cable_microphone; }))
      << "the meeting microphone reads " << app.member("meeting_mic_label").toString().toStdString();

  // The listing that follows the install may report the cable before the
  // virtual microphone has opened on it: Continue waits for that.
  ASSERT_TRUE(app.wait_until([&] {
    QQuickItem* next = app.item("primary_button");
    return next && next->isEnabled() && !app.member("virtual_devices_missing").toBool();
  }));
  // On to the meeting app step, then out of the guide onto the meeting page.
  ASSERT_TRUE(app.click("primary_button"));
  QQuickItem* speak_flow = app.wait_item("speak_flow");
  ASSERT_NE(speak_flow, nullptr);
  EXPECT_EQ(speak_flow->property("right_title").toString().toStdString(), cable_microphone);
  ASSERT_TRUE(app.click("primary_button"));
  ASSERT_TRUE(app.wait_member("onboarding_open", false));
  EXPECT_EQ(text_of(app.wait_item("meeting_mic_value")), cable_microphone);
}

INSTANTIATE_TEST_SUITE_P(Folders, VirtualDevicesInstallFlow,
                         ::testing::Values(KELVRA_PROGRAM_FOLDER, KELVRA_INSTALL_TEST_PREFIX "/bin"),
                         [](const auto& info) { return info.index == 0 ? "Build" : "Installed"; });

}  // namespace
}  // namespace kelvra::testing
