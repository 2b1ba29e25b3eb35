#include "app/history/record_handlers.h"

#include "api/runtime_text.h"
#include "app/history/transcript_export.h"

namespace kelvra::app::history {

void search_records(const api::MainWindowWeak& weak, const RecordHandlerContext& context, std::string_view text) {
  auto window = weak.upgrade();
  if (!window || !context.history) return;
  auto history = context.history->lock_session_history();
  rebuild_records_lists(*window, *history, text);
}

void open_record(const api::MainWindowWeak& weak, const RecordHandlerContext& context, std::string_view id) {
  auto window = weak.upgrade();
  if (!window || !context.history) return;
  auto history = context.history->lock_session_history();
  if (open_session_record(*window, *history, id)) context.selection->id = std::string(id);
}

void delete_record(const api::MainWindowWeak& weak, const RecordHandlerContext& context, std::string_view id) {
  auto window = weak.upgrade();
  if (!window || !context.history) return;
  auto history = context.history->lock_session_history();
  if (auto deleted = history->delete_session(id); !deleted.ok()) {
    window->set_records_message(api::phrase("删除失败：{0}", false, {deleted.error().user_text}));
    return;
  }
  context.selection->id.clear();
  window->set_selected_record_id("");
  window->set_record_transcript({});
  refresh_records_lists(*window, *history);
  show_records_message(window, *context.message_timer, "已删除这条记录");
}

void export_record(const api::MainWindowWeak& weak, const RecordHandlerContext& context, std::string_view id) {
  auto window = weak.upgrade();
  if (!window || !context.history) return;
  auto history = context.history->lock_session_history();
  auto exported = export_session_transcript(*history, id, context.export_folder);
  if (!exported.ok()) {
    window->set_records_message(api::phrase("导出失败：{0}", false, {exported.error().user_text}));
    return;
  }
  show_records_message(window, *context.message_timer,
                       api::phrase("已导出到 {0}", false, {exported.value().string()}));
}

}  // namespace kelvra::app::history
