// The root's language labels in list mode read the language pair rows the
// program writes; rows replaced in place show at once.
#include <gtest/gtest.h>

#include "ui/tests/window_fixture.h"

namespace kelvra::ui {
namespace {

TEST_F(WindowTest, ListModeLabelsFollowTheLanguageRows) {
  const auto label = [&](const char* name) { return window->read_member<api::Text>(name); };
  window->set_language_list_mode(true);
  window->set_source_language_row(0);
  window->set_language_pair_index(1);
  EXPECT_EQ(label("source_language_label"), "");
  EXPECT_EQ(label("target_language_label"), "");

  api::MeetingLanguageRows rows{{"中文", "zh", "Chinese", "中文", 0, -1}, {"英语", "en", "English", "English", -1, 1}};
  window->set_language_pair_options(rows);
  EXPECT_EQ(label("source_language_label"), "中文");
  EXPECT_EQ(label("target_language_label"), "English");

  rows[1] = {"日语", "ja", "Japanese", "日本語", -1, 1};
  window->set_language_pair_options(rows);
  EXPECT_EQ(label("target_language_label"), "日本語");

  window->set_language_pair_index(2);
  EXPECT_EQ(label("target_language_label"), "");
  window->set_language_list_mode(false);
  EXPECT_EQ(label("source_language_label"), "中文");
  EXPECT_EQ(label("target_language_label"), "English");
}

}  // namespace
}  // namespace kelvra::ui
