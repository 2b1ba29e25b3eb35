// The header's service menu and language picker and the settings window's
// pages over the running program, driven by mouse and keys: what a choice
// stores, and how each layer opens and closes.
#include <gtest/gtest.h>

#include <QQuickItem>

#include <filesystem>
#include <string>

#include "testing/temporary_folder.h"
#include "testing/ui_app/ui_app_harness.h"

namespace kelvra::testing {
namespace {

// Exercises three layers above the main page: the service menu, the language picker and the
// settings window. SetUp waits for the translation page, so the header is there to be clicked. The
// tests open a layer, make a choice by mouse or keys, and wait for the app's member to change.
// Where a choice is stored, they then poll settings.toml, and each ends by closing its layer with
// Escape.
class SettingsWindowFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    app.seed_onboarding_complete();
    ASSERT_NO_FATAL_FAILURE(app.start_signed_in());
    ASSERT_NE(app.wait_item("MeetingTranslationPage"), nullptr);
  }

  std::filesystem::path settings_path() const { return app.data_folder() / "Kelvra" / "settings.toml"; }
  std::string settings_text() const { return read_whole_file(settings_path()); }

  UiAppHarness app;
};

TEST_F(SettingsWindowFlow, ServiceMenuChoosesAnAvailableServiceAndStoresIt) {
  const int before = app.member("service_index").toInt();
  // Picks the service that isn't current, so the click has to change something. From index 0 it
  // clicks service_row_3 and expects provider "qwen"; from 3 it clicks service_row_0 and expects
  // "doubao".
  const int other = before == 3 ? 0 : 3;  // the two services the managed mode offers
  ASSERT_TRUE(app.click("service_button"));
  ASSERT_TRUE(app.wait_member("service_menu_open", true));
  ASSERT_NE(app.wait_item("ServiceMenu"), nullptr);
  ASSERT_TRUE(app.click(QStringLiteral("service_row_%1").arg(other)));
  ASSERT_TRUE(app.wait_member("service_index", other));
  ASSERT_TRUE(app.wait_member("service_menu_open", false));
  const std::string stored = other == 3 ? "provider = \"qwen\"" : "provider = \"doubao\"";
  EXPECT_TRUE(app.wait_until([&] { return settings_text().find(stored) != std::string::npos; })) << settings_text();

  // Escape closes the menu without a choice.
  ASSERT_TRUE(app.click("service_button"));
  ASSERT_TRUE(app.wait_member("service_menu_open", true));
  app.key(Qt::Key_Escape);
  ASSERT_TRUE(app.wait_member("service_menu_open", false));
  // Compared with the service chosen above, not the one at the start: Escape must keep the earlier
  // choice.
  EXPECT_EQ(app.member("service_index").toInt(), other);
}

TEST_F(SettingsWindowFlow, LanguagePickerTakesAKeyboardChoice) {
  if (app.member("four_chip_layout").toBool()) GTEST_SKIP() << "the chips stand in for the language bar";
  const QString before = app.member("target_language_label").toString();
  // The whole file is kept for comparison, as the test doesn't name the language that Down will
  // reach; any change to the text counts as stored.
  const std::string file_before = settings_text();
  ASSERT_TRUE(app.click("target_select"));
  ASSERT_TRUE(app.wait_member("language_picker_open", true));
  ASSERT_NE(app.wait_item("LanguageListPopup"), nullptr);
  // Down has to move off the current language before Return takes the entry, or the label below
  // would never differ.
  app.key(Qt::Key_Down);
  app.key(Qt::Key_Return);
  ASSERT_TRUE(app.wait_member("language_picker_open", false));
  ASSERT_TRUE(app.wait_until([&] { return app.member("target_language_label").toString() != before; }))
      << before.toStdString();
  EXPECT_TRUE(app.wait_until([&] { return settings_text() != file_before; })) << settings_text();

  // Escape closes it and keeps the language.
  const QString chosen = app.member("target_language_label").toString();
  ASSERT_TRUE(app.click("target_select"));
  ASSERT_TRUE(app.wait_member("language_picker_open", true));
  app.key(Qt::Key_Escape);
  ASSERT_TRUE(app.wait_member("language_picker_open", false));
  EXPECT_EQ(app.member("target_language_label").toString(), chosen);
}

TEST_F(SettingsWindowFlow, EachEntryOpensItsPageAndEscapeCloses) {
  app.set_member("settings_open", true);
  ASSERT_NE(app.wait_item("SettingsWindow"), nullptr);
  struct Entry {
    int page;
    const char* shown;
  };
  // Pages 3 and 4 show the same item, so for page 4 it is the wait on settings_page that proves
  // the move. Page 0 comes last and is therefore reached from another page.
  for (const Entry entry : {Entry{1, "AudioDevicesPage"}, Entry{2, "GeneralSettingsPage"},
                            Entry{3, "AccountSettingsPage"}, Entry{4, "AccountSettingsPage"},
                            Entry{0, "ServiceKeysPage"}}) {
    SCOPED_TRACE(entry.shown);
    ASSERT_TRUE(app.click(QStringLiteral("nav_entry_%1").arg(entry.page)));
    ASSERT_TRUE(app.wait_member("settings_page", entry.page));
    EXPECT_NE(app.wait_item(QString::fromUtf8(entry.shown)), nullptr);
  }
  app.key(Qt::Key_Escape);
  ASSERT_TRUE(app.wait_member("settings_open", false));
  // Looked up once, with no wait: the window and the page opened last must be gone as soon as
  // settings_open is false.
  EXPECT_EQ(app.item("SettingsWindow"), nullptr);
  EXPECT_EQ(app.item("ServiceKeysPage"), nullptr);
}

}  // namespace
}  // namespace kelvra::testing
