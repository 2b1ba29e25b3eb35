/*
 * Checks what happens to the root's properties when C++ writes them through the window's setters:
 * a write outlasts a language switch, an equal value stays silent, and values read back unchanged.
 * Row lists are exposed as RowListModel objects, so those tests take the model from the root's
 * property, write through the window and watch the model's signals, roles and contents. The
 * fixture selects the default language before each test, which the Chinese default text relies on.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <functional>

#include "ui/tests/window_fixture.h"

namespace kelvra::ui {
namespace {

// The status text starts as a binding that follows the language. After the write, the switch to
// English must leave the written text alone, while properties nobody wrote are translated.
TEST_F(WindowTest, AWriteReplacesTheDefaultBindingForGood) {
  EXPECT_EQ(window->get_status_text(), "准备就绪");
  window->set_status_text("已停止");
  ASSERT_TRUE(Lang::instance().select("en").ok());
  EXPECT_EQ(window->get_status_text(), "已停止");

  // An unwritten bound property still follows the language.
  EXPECT_EQ(window->read_member<api::Text>("input_summary"), "Detecting microphones");
  // The same holds for a list: its one default row is translated too.
  EXPECT_EQ(window->read_member<api::TextList>("microphone_rows"), api::TextList{"Off"});
}

// Each first write differs from the current value and notifies once; the repeated write must add
// nothing, so both counts stay at 1.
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

// Includes negative numbers, both as a plain property and as the -1 choices inside rows, so a
// signed value must survive the trip.
TEST_F(WindowTest, ListsAndNumbersRoundTrip) {
  window->set_venue_target_languages({"英语", "日语"});
  EXPECT_EQ(window->get_venue_target_languages(), (api::TextList{"英语", "日语"}));
  window->set_meeting_start_state(-5);
  EXPECT_EQ(window->read_member<int>("meeting_start_state"), -5);
  const api::MeetingLanguageRows rows{{"中文", "zh", "Chinese", "中文", 0, -1}, {"英语", "en", "English", "English", -1, 1}};
  window->set_language_pair_options(rows);
  EXPECT_EQ(window->read_member<api::MeetingLanguageRows>("language_pair_options"), rows);
}

// A new list is applied as differences to the existing model, never as a reset, so a view keeps
// the rows that did not change.
TEST_F(WindowTest, CaptionRowsChangeWithRowSignals) {
  auto* model = qobject_cast<RowListModel*>(root().property("caption_rows").value<QObject*>());
  ASSERT_NE(model, nullptr);
  // Checks the model's consistency as its signals arrive and aborts the process on a violation, so
  // it must be attached before the first write.
  QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removals(model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

  // Two rows into an empty model make one insertion, since the signal covers a range.
  window->set_caption_rows({{"你好", "Hello", true}, {"再见", "Bye", false}});
  // Row 1 changes its translation, giving the only dataChanged, and the third row is the second
  // insertion.
  window->set_caption_rows({{"你好", "Hello", true}, {"再见", "Goodbye", false}, {"谢谢", "Thanks", true}});
  // Drops rows 1 and 2 in one removal; the empty list after it causes the second.
  window->set_caption_rows({{"你好", "Hello", true}});
  window->set_caption_rows({});

  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(inserts.count(), 2);
  EXPECT_EQ(removals.count(), 2);
  // Asserted, because the next line reads the first recorded signal.
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 1);
  EXPECT_EQ(model->rowCount(), 0);

  // The model must still take rows after being emptied. The role after Qt::UserRole is the row's
  // second field, the translation.
  window->set_caption_rows({{"一", "One", true}});
  EXPECT_EQ(model->data(model->index(0), Qt::UserRole + 1).toString(), "One");
  EXPECT_EQ(window->read_member<api::CaptionRows>("caption_rows"), (api::CaptionRows{{"一", "One", true}}));
}

// Each row list's roles are the row's field names, and a row reads back
// unchanged.
TEST_F(WindowTest, RowListsNameTheirFields) {
  // The callbacks capture the row lists below by reference, so the lists must outlive the loop
  // that runs them.
  struct Case {
    const char* member;
    std::function<void()> write;
    std::function<bool()> read_back;
    QVariantMap expected;
  };
  const api::CaptionRows captions{{"你好", "Hello", true}};
  const api::VenueOutputRows outputs{{{"音箱", "耳机"}, 1, -1}};
  const api::SavedVoiceRows voices{{"豆包 · 已保存", "S_1", "我的声音", true, false, true}};
  const api::LatestRecordRows usage{{"2000 Token", "模型 · 1.50 分钟", "2025-03-05 10:00:00 · 我说", "豆包 · 1.50 分钟"}};
  const api::TranscriptRows transcript{{"早上好", "zh", "en", "10:00:05", "Good morning", false, true}};
  // Rows are filled by position and expected by name, which pins each field to its role: the saved
  // voice's true, false, true must arrive as needs_postpaid_confirmation, compatible and selected.
  const Case cases[] = {
      {"caption_rows", [&] { window->set_caption_rows(captions); },
       [&] { return window->read_member<api::CaptionRows>("caption_rows") == captions; },
       {{"original", "你好"}, {"translation", "Hello"}, {"mine", true}}},
      {"venue_additional_outputs", [&] { window->set_venue_additional_outputs(outputs); },
       [&] { return window->read_member<api::VenueOutputRows>("venue_additional_outputs") == outputs; },
       {{"speaker_choices", QStringList{"音箱", "耳机"}}, {"speaker_index", 1}, {"language_index", -1}}},
      {"saved_voice_rows", [&] { window->set_saved_voice_rows(voices); },
       [&] { return window->read_member<api::SavedVoiceRows>("saved_voice_rows") == voices; },
       {{"detail", "豆包 · 已保存"},
        {"voice_id", "S_1"},
        {"name", "我的声音"},
        {"needs_postpaid_confirmation", true},
        {"compatible", false},
        {"selected", true}}},
      {"latest_records", [&] { window->set_latest_records(usage); },
       [&] { return window->read_member<api::LatestRecordRows>("latest_records") == usage; },
       {{"amount_text", "2000 Token"},
        {"details_text", "模型 · 1.50 分钟"},
        {"started_text", "2025-03-05 10:00:00 · 我说"},
        {"summary_text", "豆包 · 1.50 分钟"}}},
      {"record_transcript", [&] { window->set_record_transcript(transcript); },
       [&] { return window->read_member<api::TranscriptRows>("record_transcript") == transcript; },
       {{"original", "早上好"},
        {"source_code", "zh"},
        {"target_code", "en"},
        {"time", "10:00:05"},
        {"translation", "Good morning"},
        {"mine", false},
        {"venue", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    // The cast gives null if the property is missing or holds something else, and the assertion
    // names the member through the trace.
    auto* model = qobject_cast<RowListModel*>(root().property(c.member).value<QObject*>());
    ASSERT_NE(model, nullptr);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    c.write();
    // Stops here on a wrong count, so that row 0 exists when it is read.
    ASSERT_EQ(model->rowCount(), 1);
    // Maps are equal only with the same keys, so a missing or additional role fails as well as a
    // wrong value.
    EXPECT_EQ(model->get(0), c.expected);
    EXPECT_TRUE(c.read_back());
  }
}

}  // namespace
}  // namespace kelvra::ui
