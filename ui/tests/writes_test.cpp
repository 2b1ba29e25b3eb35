#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "ui/tests/window_fixture.h"

namespace kelvra::ui {
namespace {

TEST_F(WindowTest, AWriteReplacesTheDefaultBindingForGood) {
  EXPECT_EQ(window->get_status_text(), "准备就绪");
  window->set_status_text("已停止");
  ASSERT_TRUE(Lang::instance().select("en").ok());
  EXPECT_EQ(window->get_status_text(), "已停止");

  // An unwritten bound property still follows the language.
  EXPECT_EQ(window->read_member<api::Text>("input_summary"), "Detecting microphones");
  EXPECT_EQ(window->read_member<api::TextList>("microphone_rows"), api::TextList{"Close"});
}

TEST_F(WindowTest, WritingTheSameValueNotifiesNothing) {
  QSignalSpy text_changes(&root(), SIGNAL(status_textChanged()));
  QSignalSpy page_changes(&root(), SIGNAL(active_pageChanged()));
  window->set_status_text("空闲");
  window->set_status_text("空闲");
  window->set_active_page(2);
  window->set_active_page(2);
  EXPECT_EQ(text_changes.count(), 1);
  EXPECT_EQ(page_changes.count(), 1);
}

TEST_F(WindowTest, ListsAndNumbersRoundTrip) {
  window->set_venue_target_languages({"英语", "日语"});
  EXPECT_EQ(window->get_venue_target_languages(), (api::TextList{"英语", "日语"}));
  window->set_preflight_generation(-5);
  EXPECT_EQ(window->get_preflight_generation(), -5);
  const api::MeetingLanguageRows rows{{"中文", "zh", "Chinese", "中文", 0, -1}, {"英语", "en", "English", "English", -1, 1}};
  window->set_language_pair_options(rows);
  EXPECT_EQ(window->get_language_pair_options(), rows);
}

TEST_F(WindowTest, CaptionRowsChangeWithRowSignals) {
  auto* model = qobject_cast<RowListModel*>(root().property("caption_rows").value<QObject*>());
  ASSERT_NE(model, nullptr);
  QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removals(model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

  window->set_caption_rows({{"你好", "Hello", 1}, {"再见", "Bye", 0}});
  window->set_caption_rows({{"你好", "Hello", 1}, {"再见", "Goodbye", 0}, {"谢谢", "Thanks", 1}});
  window->set_caption_rows({{"你好", "Hello", 1}});
  window->set_caption_rows({});

  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(inserts.count(), 2);
  EXPECT_EQ(removals.count(), 2);
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 1);
  EXPECT_EQ(model->rowCount(), 0);

  window->set_caption_rows({{"一", "One", 2}});
  EXPECT_EQ(model->data(model->index(0), Qt::UserRole + 1).toString(), "One");
  EXPECT_EQ(model->get(0).value("flag").toInt(), 2);
  EXPECT_EQ(window->read_member<api::CaptionRows>("caption_rows"), (api::CaptionRows{{"一", "One", 2}}));
}

}  // namespace
}  // namespace kelvra::ui
