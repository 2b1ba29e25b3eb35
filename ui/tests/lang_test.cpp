/*
 * Checks how the interface language is chosen: from the system's locales, by an explicit code, and
 * from saved settings when the window starts. Index 0 is the default language and 1 is English.
 * The selection lives in one shared Lang instance, so a test that changes it directly puts the
 * default back at its end.
 */
#include "ui/lang.h"

#include <gtest/gtest.h>

#include "api/runtime_text.h"
#include "app/window/window_start_values.h"
#include "ui/main_window_factory.h"
#include "ui/tests/window_fixture.h"

namespace kelvra::ui {
namespace {

struct LocaleCase {
  QStringList locales;
  int index;
};

// Only the first locale counts, so fr before en gives 0. The language part must be exactly en:
// en_US and en@euro match, eng does not.
TEST(Lang, FirstPreferredLocalePicksTheLanguage) {
  const LocaleCase cases[] = {
      {{"en_US"}, 1},         {{"en-GB"}, 1}, {{"en"}, 1},   {{"en@euro"}, 1}, {{"fr"}, 0},
      {{"zh-CN", "en-US"}, 0}, {{"fr", "en"}, 0}, {{}, 0}, {{"eng"}, 0},
  };
  for (const LocaleCase& locale_case : cases) {
    // Starting from English means an expected 0 has to come from the call.
    ASSERT_TRUE(Lang::instance().select("en").ok());
    Lang::instance().select_from_locales(locale_case.locales);
    EXPECT_EQ(Lang::instance().index(), locale_case.index) << locale_case.locales.join(',').toStdString();
  }
  ASSERT_TRUE(Lang::instance().select("").ok());
}

TEST(Lang, SelectsOnlyRegisteredLanguages) {
  ASSERT_TRUE(select_translation_language("en").ok());
  EXPECT_EQ(Lang::instance().index(), 1);
  // A refused language leaves the earlier selection in place, so the index is still 1.
  const Status german = select_translation_language("de");
  ASSERT_FALSE(german.ok());
  EXPECT_EQ(german.error().kind, ErrorKind::NotSupported);
  EXPECT_EQ(Lang::instance().index(), 1);
  ASSERT_TRUE(select_translation_language("").ok());
  EXPECT_EQ(Lang::instance().index(), 0);
}

class BritishWindowTest : public WindowTest {
 protected:
  QStringList locales() const override { return {"en-GB", "zh-CN"}; }
};

TEST_F(BritishWindowTest, TranslatedDefaultsAreEnglishRightAfterCreation) {
  EXPECT_EQ(window->get_status_text(), "Ready");
  EXPECT_EQ(window->quick_window().title(), "Kelvra · Meeting translation");
}

// The two states may differ: a saved zh turns ui_english off, yet the index stays at the 1 that
// the en-GB locale gave.
TEST_F(BritishWindowTest, SavedChineseKeepsTheLocaleLanguageButNotUiEnglish) {
  app::store::Settings settings;
  settings.ui_language = "zh";
  api::enable_runtime_text(*window);
  app::window::write_window_start_values(*window, settings, "Sans", select_translation_language);
  EXPECT_EQ(Lang::instance().index(), 1);
  EXPECT_FALSE(window->get_ui_english());
  EXPECT_FALSE(window->runtime_text().get_english());
}

TEST_F(WindowTest, SavedEnglishSelectsEnglish) {
  app::store::Settings settings;
  settings.ui_language = "en";
  app::window::write_window_start_values(*window, settings, "Sans", select_translation_language);
  EXPECT_EQ(Lang::instance().index(), 1);
  EXPECT_TRUE(window->get_ui_english());
  EXPECT_EQ(window->get_status_text(), "Ready");
}

}  // namespace
}  // namespace kelvra::ui
