/*
 * Carries out the search, open, delete and export actions of the records page. Each handler turns
 * the weak window into a strong one and does nothing if the window or the history is gone. It then
 * locks the history and keeps the lock until it returns, so the lists it redraws match the change
 * it made. Failed deletes and exports leave the selection alone and only show a message.
 */
#include "app/history/record_handlers.h"

#include "api/runtime_text.h"
#include "app/history/transcript_export.h"

namespace kelvra::app::history {

void search_records(const api::MainWindowWeak& weak, const RecordHandlerContext& context, std::string_view text) {
  auto window = weak.upgrade();
  if (!window || !context.history) return;
  // Stored first, because the refresh below takes the search text from the selection.
  context.selection->search = std::string(text);
  auto history = context.history->lock_session_history();
  refresh_records_lists(*window, *history, *context.selection);
}

void open_record(const api::MainWindowWeak& weak, const RecordHandlerContext& context, std::string_view id) {
  auto window = weak.upgrade();
  if (!window || !context.history) return;
  auto history = context.history->lock_session_history();
  // An unknown id returns here, so the selection still names the record on display.
  if (!open_session_record(*window, *history, id)) return;
  context.selection->id = std::string(id);
  context.message->show(*window, "");
}

void delete_record(const api::MainWindowWeak& weak, const RecordHandlerContext& context, std::string_view id) {
  auto window = weak.upgrade();
  if (!window || !context.history) return;
  auto history = context.history->lock_session_history();
  if (auto deleted = history->delete_session(id); !deleted.ok()) {
    context.message->show(*window, api::phrase("删除失败：{0}", false, {deleted.error().user_text}));
    return;
  }
  // Reached only once the session is deleted; a failure above leaves the open record in view.
  context.selection->id.clear();
  window->set_selected_record_id("");
  window->set_record_transcript({});
  // The lists are rebuilt with the search still in force.
  refresh_records_lists(*window, *history, *context.selection);
  context.message->show_briefly(window, "已删除这条记录");
}

void export_record(const api::MainWindowWeak& weak, const RecordHandlerContext& context, std::string_view id) {
  auto window = weak.upgrade();
  if (!window || !context.history) return;
  auto history = context.history->lock_session_history();
  auto exported = export_session_transcript(*history, id, context.export_folder);
  if (!exported.ok()) {
    context.message->show(*window, api::phrase("导出失败：{0}", false, {exported.error().user_text}));
    return;
  }
  context.message->show_briefly(window, api::phrase("已导出到 {0}", false, {exported.value().string()}));
}

}  // namespace kelvra::app::history
