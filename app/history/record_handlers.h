#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "api/main_window_weak.h"
#include "app/history/records_page.h"
#include "app/history/session_archive.h"

namespace kelvra::app::history {

// What the records page callbacks share. Without a history every handler
// does nothing.
struct RecordHandlerContext {
  std::shared_ptr<SharedSessionHistory> history;
  // The user's Downloads folder, fixed when the handlers are installed.
  std::filesystem::path export_folder;
  std::shared_ptr<RecordsMessage> message = std::make_shared<RecordsMessage>();
  std::shared_ptr<RecordSelection> selection = std::make_shared<RecordSelection>();
};

// UI thread only. Each handler holds the history lock for its whole work,
// file writes included; store errors go to the records message.
void search_records(const api::MainWindowWeak& weak, const RecordHandlerContext& context, std::string_view text);
void open_record(const api::MainWindowWeak& weak, const RecordHandlerContext& context, std::string_view id);
void delete_record(const api::MainWindowWeak& weak, const RecordHandlerContext& context, std::string_view id);
void export_record(const api::MainWindowWeak& weak, const RecordHandlerContext& context, std::string_view id);

}  // namespace kelvra::app::history
