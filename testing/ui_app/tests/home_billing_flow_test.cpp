// The home panel's billing rows over the running program, signed in against
// the fake account service (a wallet of ¥10 and a Doubao price of ¥0.1 a
// minute), driven by mouse clicks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/temporary_folder.h"
#include "testing/ui_app/ui_app_harness.h"

namespace kelvra::testing {
namespace {

// Checks how the home panel's billing area follows the access mode, from the managed price row to
// the own-keys card and back. SetUp insists on managed access and English, the state the tests'
// first steps and expected texts start from. The tests act by clicks or members, then poll items
// and settings.toml, because the panel and the file may change at different moments. OwnKeys and
// Back both go through choose_own_keys() first.
class HomeBillingFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    app.seed_onboarding_complete();
    ASSERT_NO_FATAL_FAILURE(app.start_signed_in());
    ASSERT_TRUE(app.member("ui_english").toBool()) << "the settings' default language";
    ASSERT_TRUE(app.member("managed_access").toBool());
  }

  // Gives back whichever mode's line the file holds, or "(none)" when it has neither, so a poll
  // for a mode simply goes on until that line appears.
  std::string stored_access_mode() const {
    const std::string text = read_whole_file(app.data_folder() / "Kelvra" / "settings.toml");
    for (const char* mode : {"managed", "personal_key"}) {
      if (text.find("access_mode = \"" + std::string(mode) + "\"") != std::string::npos) return mode;
    }
    return "(none)";
  }
  // Looks the item up again on every poll, so a row that is rebuilt meanwhile is still found.
  bool wait_text(const char* object_name, const std::string& text) {
    return app.wait_until([&] { return text_of(app.item(object_name)) == text; });
  }
  bool gone(const char* object_name) {
    return app.wait_until([&] { return app.item(object_name) == nullptr; });
  }
  // Chooses own keys on the billing row and waits until they are in force.
  void choose_own_keys() {
    ASSERT_TRUE(app.click("own_api_option_button"));
    ASSERT_TRUE(app.wait_member("managed_access", false));
    // Waiting for the file as well as the member matters to Back: its later wait for "managed"
    // then proves a new write, not a leftover line.
    ASSERT_TRUE(app.wait_until([&] { return stored_access_mode() == "personal_key"; }))
        << read_whole_file(app.data_folder() / "Kelvra" / "settings.toml");
  }

  UiAppHarness app;
};

TEST_F(HomeBillingFlow, PriceRow) {
  ASSERT_NE(app.wait_item("PriceEstimateRow"), nullptr);
  EXPECT_TRUE(wait_text("balance_value", "¥10.000"));
  EXPECT_TRUE(wait_text("price_value", "¥0.100 / min"));
  // Both directions go off first, so the time that appears below comes from listening alone.
  app.set_member("speak_enabled", false);
  app.set_member("listen_enabled", false);
  EXPECT_TRUE(wait_text("time_value", "Select audio"));
  // ¥10 at ¥0.1 a minute.
  app.set_member("listen_enabled", true);
  EXPECT_TRUE(wait_text("time_value", "100.0 min")) << text_of(app.item("time_value"));
  EXPECT_EQ(app.item("OwnApiOptionCard"), nullptr);
}

TEST_F(HomeBillingFlow, OwnKeys) {
  ASSERT_NE(app.wait_item("PriceEstimateRow"), nullptr);
  // A failed ASSERT in the helper returns from the helper alone; this wrapper ends the test too.
  ASSERT_NO_FATAL_FAILURE(choose_own_keys());
  EXPECT_TRUE(gone("PriceEstimateRow"));
  ASSERT_NE(app.wait_item("OwnApiOptionCard"), nullptr) << "no key is stored";
  EXPECT_EQ(app.item("own_api_option_button")->property("variant").toString().toStdString(), "primary");

  ASSERT_TRUE(app.click("configure_button"));
  ASSERT_TRUE(app.wait_member("settings_open", true));
  // Page 0 is the service keys page, where the personal key editor should already be open.
  EXPECT_EQ(app.member("settings_page").toInt(), 0);
  EXPECT_TRUE(app.member("personal_key_editor_open").toBool());
}

TEST_F(HomeBillingFlow, Back) {
  ASSERT_NE(app.wait_item("PriceEstimateRow"), nullptr);
  ASSERT_NO_FATAL_FAILURE(choose_own_keys());
  ASSERT_NE(app.wait_item("OwnApiOptionCard"), nullptr);

  ASSERT_TRUE(app.click("service_option_button"));
  ASSERT_TRUE(app.wait_member("managed_access", true));
  EXPECT_TRUE(app.wait_until([&] { return stored_access_mode() == "managed"; }));
  EXPECT_NE(app.wait_item("PriceEstimateRow"), nullptr);
  EXPECT_TRUE(wait_text("balance_value", "¥10.000"));
  EXPECT_TRUE(gone("OwnApiOptionCard"));
  EXPECT_EQ(app.item("service_option_button")->property("variant").toString().toStdString(), "primary");
}

}  // namespace
}  // namespace kelvra::testing
