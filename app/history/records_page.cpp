/*
 * Fills the records page from the archive and runs its message line. Rows come ready made from the
 * history texts and are copied into the window's own row type, in the window's current language,
 * so a language switch needs a new rebuild.
 */
#include "app/history/records_page.h"

#include <chrono>

#include "api/main_window_weak.h"
#include "app/history/history_texts.h"
#include "app/history/record_transcript_rows.h"

namespace kelvra::app::history {
namespace {

constexpr std::size_t recent_record_count = 5;
constexpr std::chrono::milliseconds records_message_lifetime{1'800};

api::RecordRows record_rows(const std::vector<HistoryListRow>& rows, std::size_t limit) {
  api::RecordRows out;
  for (const HistoryListRow& row : rows) {
    // Tested before adding, so a limit of 0 gives an empty list.
    if (out.size() == limit) break;
    out.push_back({row.date_label, row.id, row.summary, row.title, row.starts_date_group});
  }
  return out;
}

}  // namespace

void refresh_records_lists(api::MainWindow& window, const SessionArchive& archive, const RecordSelection& selection) {
  rebuild_records_lists(window, archive, selection.search);
}

void rebuild_records_lists(api::MainWindow& window, const SessionArchive& archive, std::string_view search) {
  const bool english = window.get_ui_english();
  window.set_latest_records(personal_usage_rows(archive, english));
  // The empty search keeps the recent list independent of what the user typed.
  window.set_recent_records(record_rows(filter_sessions(archive, "", english), recent_record_count));
  window.set_records_list(record_rows(filter_sessions(archive, search, english), SIZE_MAX));
}

bool open_session_record(api::MainWindow& window, const SessionArchive& archive, std::string_view id) {
  const Session* session = archive.find(id);
  // Returns before the first setter, so a failed lookup leaves the page whole.
  if (session == nullptr) return false;
  const bool english = window.get_ui_english();
  window.set_selected_record_id(session->id);
  window.set_record_title(session_title(*session, english));
  window.set_record_summary(session_summary_text(*session, english, true, archive.active() == session->id));
  // The direction may be a code pair or a readable text, so both forms are tested.
  window.set_record_source_english(session->direction == "en-zh" || session->direction.starts_with("English"));
  window.set_record_transcript(record_transcript_rows(*session));
  return true;
}

void RecordsMessage::show(api::MainWindow& window, std::string text) {
  // Drops the pending clear first, or the countdown of an older message would wipe this one.
  clear_.reset();
  window.set_records_message(std::move(text));
}

void RecordsMessage::show_briefly(const std::shared_ptr<api::MainWindow>& window, std::string text) {
  show(*window, std::move(text));
  if (!timers_) return;
  // Started after show, which resets clear_. The weak window keeps the timer from prolonging the
  // window's life.
  clear_ = timers_->start_single_shot(records_message_lifetime, [weak = api::MainWindowWeak(window)] {
    if (auto strong = weak.upgrade()) strong->set_records_message("");
  });
}

}  // namespace kelvra::app::history
