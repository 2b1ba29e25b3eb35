// The picker's meeting rows read the language pair rows the program
// writes: the third row opens the "more languages" group, a language the
// open side cannot take is greyed out, and a running meeting greys all.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <vector>

#include "ui/tests/window_fixture.h"

namespace kelvra::ui {
namespace {

// Repeated rows hang in the item tree, not the object tree.
void collect_rows(QQuickItem* item, std::vector<QQuickItem*>& rows) {
  if (item->objectName() == QStringLiteral("MeetingLanguageRow")) rows.push_back(item);
  for (QQuickItem* child : item->childItems()) collect_rows(child, rows);
}

std::vector<QQuickItem*> meeting_rows(QQuickItem* top) {
  std::vector<QQuickItem*> rows;
  collect_rows(top, rows);
  std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) {
    return a->property("index").toInt() < b->property("index").toInt();
  });
  return rows;
}

QObject* option(QQuickItem* row) {
  for (QQuickItem* child : row->childItems()) {
    if (child->objectName() == QStringLiteral("option")) return child;
  }
  return nullptr;
}

TEST_F(WindowTest, MeetingRowsFollowTheLanguageRowsAndTheOpenSide) {
  window->set_language_pair_options({{"中文", "zh", "Chinese", "中文", 0, 1},
                                     {"英语", "en", "English", "English", 1, 0},
                                     {"日语", "ja", "Japanese", "日本語", -1, 2},
                                     {"法语", "fr", "French", "Français", 3, -1}});
  window->set_direction_index(0);
  root().setProperty("language_picker_side", 0);
  root().setProperty("language_picker_open", true);
  root().setProperty("language_picker_highlight", 2);

  auto rows = meeting_rows(window->quick_window().contentItem());
  ASSERT_EQ(rows.size(), 4u);
  // Row 2 carries the divider and the caption above its option.
  EXPECT_EQ(rows[2]->height(), rows[3]->height() + 36);
  EXPECT_EQ(rows[0]->height(), 40) << "same local label and title: no subtitle";
  EXPECT_EQ(rows[1]->height(), 55);
  EXPECT_TRUE(option(rows[0])->property("selected").toBool());
  // -1 on this side: disabled, never highlighted nor selected.
  EXPECT_FALSE(option(rows[2])->property("enabled").toBool());
  EXPECT_FALSE(option(rows[2])->property("highlighted").toBool());

  root().setProperty("language_picker_side", 1);
  EXPECT_TRUE(option(rows[2])->property("enabled").toBool());
  EXPECT_TRUE(option(rows[2])->property("highlighted").toBool());
  EXPECT_FALSE(option(rows[3])->property("enabled").toBool());
  EXPECT_TRUE(option(rows[1])->property("selected").toBool());

  window->set_translation_running(true);
  for (QQuickItem* row : rows) {
    EXPECT_FALSE(option(row)->property("enabled").toBool());
    EXPECT_FALSE(option(row)->property("highlighted").toBool());
  }
}

QQuickItem* child_named(QQuickItem* row, const char* name) {
  for (QQuickItem* child : row->childItems()) {
    if (child->objectName() == QLatin1String(name)) return child;
  }
  return nullptr;
}

// The "more languages" group starts at the third row, so two rows show none.
TEST_F(WindowTest, MoreLanguagesStartsAtTheThirdRowOnly) {
  const api::MeetingLanguageRows three{{"中文", "zh", "Chinese", "中文", 0, 1},
                                       {"英语", "en", "English", "English", 1, 0},
                                       {"日语", "ja", "Japanese", "日本語", 2, 2}};
  for (std::size_t count : {std::size_t{2}, std::size_t{3}}) {
    SCOPED_TRACE(count);
    window->set_language_pair_options(api::MeetingLanguageRows(three.begin(), three.begin() + count));
    root().setProperty("language_picker_open", true);
    auto rows = meeting_rows(window->quick_window().contentItem());
    ASSERT_EQ(rows.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_EQ(child_named(rows[i], "MoreLanguagesHeader")->isVisible(), i == 2) << "row " << i;
      EXPECT_EQ(child_named(rows[i], "LanguageGroupDivider")->isVisible(), i == 2) << "row " << i;
    }
    root().setProperty("language_picker_open", false);
  }
}

}  // namespace
}  // namespace kelvra::ui
