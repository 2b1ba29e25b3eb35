// The settings window's General page over the running program: the
// language and theme choices end up in the settings file, and "Start"
// closes the settings for the first-run guide without storing anything.
#include <gtest/gtest.h>

#include <QQuickItem>

#include <filesystem>
#include <string>

#include "testing/temporary_folder.h"
#include "testing/ui_app/ui_app_harness.h"

namespace kelvra::testing {
namespace {

// Drives the General page in a running UiAppHarness and checks the outcome in the page's items,
// the app's members and the text of settings.toml. SetUp leaves the page open before a test body
// starts. The language and theme tests click through option(), which finds one half of a switch,
// and confirm through stored(), which polls the file.
class GeneralSettingsFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seeded before the start; the last test counts on finding this same flag still in the file.
    app.seed_onboarding_complete();
    ASSERT_NO_FATAL_FAILURE(app.start_signed_in());
    app.set_member("settings_page", 2);
    app.set_member("settings_open", true);
    ASSERT_NE(app.wait_item("GeneralSettingsPage"), nullptr);
  }

  std::filesystem::path settings_path() const { return app.data_folder() / "Kelvra" / "settings.toml"; }
  // Rereads the file on every poll, since the write may land after the click. It matches a
  // substring, so the line must be spelled exactly as it is stored.
  bool stored(const std::string& line) {
    return app.wait_until([&] { return read_whole_file(settings_path()).find(line) != std::string::npos; });
  }
  // One option of a switch on the page: the first or the second.
  QQuickItem* option(const char* switch_name, bool second) {
    QQuickItem* found = app.item(QString::fromUtf8(switch_name));
    // Searched from the switch down because both switches use the same two option names. A switch
    // that isn't found gives null.
    return found ? found->findChild<QQuickItem*>(second ? "second_option" : "first_option") : nullptr;
  }

  UiAppHarness app;
};

TEST_F(GeneralSettingsFlow, LanguageIsStoredAndTheWindowFollows) {
  ASSERT_TRUE(app.member("ui_english").toBool()) << "the settings' default language";
  EXPECT_EQ(text_of(app.item("title")), "General");
  app.click(option("language_switch", false));
  ASSERT_TRUE(app.wait_member("ui_english", false));
  EXPECT_TRUE(stored("ui_language = \"zh\"")) << read_whole_file(settings_path());
  EXPECT_TRUE(app.wait_until([&] { return text_of(app.item("title")) == "通用"; }));
  // Going back to English needs a second write, as the file held "zh" a moment ago.
  app.click(option("language_switch", true));
  EXPECT_TRUE(stored("ui_language = \"en\"")) << read_whole_file(settings_path());
}

TEST_F(GeneralSettingsFlow, ThemeIsStored) {
  app.click(option("theme_switch", true));
  EXPECT_TRUE(stored("dark_mode = true")) << read_whole_file(settings_path());
  app.click(option("theme_switch", false));
  EXPECT_TRUE(stored("dark_mode = false")) << read_whole_file(settings_path());
}

TEST_F(GeneralSettingsFlow, AboutNamesTheSettingsFile) {
  const std::string about = app.item("about_block")->property("description").toString().toStdString();
  const std::string path = app.member("settings_file_path").toString().toStdString();
  // With an empty path, the comparison below would accept a description that names no file.
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(about, "Version 0.1.0 · Settings file " + path);
}

TEST_F(GeneralSettingsFlow, StartOpensTheGuideAndStoresNothing) {
  ASSERT_TRUE(app.click("start_button"));
  ASSERT_TRUE(app.wait_member("onboarding_open", true));
  EXPECT_FALSE(app.member("settings_open").toBool());
  EXPECT_EQ(app.member("onboarding_step").toInt(), 0);
  EXPECT_EQ(app.item("GeneralSettingsPage"), nullptr);
  EXPECT_NE(read_whole_file(settings_path()).find("onboarding_complete = true"), std::string::npos);
}

}  // namespace
}  // namespace kelvra::testing
