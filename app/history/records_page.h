#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "api/main_window.h"
#include "api/ui_timers.h"
#include "app/history/session_archive.h"

namespace kelvra::app::history {

// The session records page. UI thread only; the caller holds the history
// lock while these read the archive.

// What the user chose on the records page: the record opened (shown again
// after a language switch; empty once it was deleted) and the search typed,
// as search_records last gave it. UI thread only.
struct RecordSelection {
  std::string id;
  std::string search;
};

// Rebuilds the three record lists for the user's search.
void refresh_records_lists(api::MainWindow& window, const SessionArchive& archive, const RecordSelection& selection);

// `latest_records` (personal-API usage), `recent_records` (the first five
// sessions) and `records_list` (the sessions matching `search`), in the
// window's interface language.
void rebuild_records_lists(api::MainWindow& window, const SessionArchive& archive, std::string_view search);

// Shows the session with exactly this id and its transcript, and says
// whether it did; an id that is no longer in the archive changes nothing.
// The caller clears the records message when it did.
bool open_session_record(api::MainWindow& window, const SessionArchive& archive, std::string_view id);

// The records page's message line (`records_message`) and its one writer,
// so a brief message is cleared only while no newer one replaced it. UI
// thread only.
class RecordsMessage {
 public:
  // Without timers a brief message stays until the next one.
  RecordsMessage() = default;
  explicit RecordsMessage(api::UiTimers& timers) : timers_(&timers) {}

  // Stays until the next message.
  void show(api::MainWindow& window, std::string text);
  // Cleared 1.8 s later unless a newer message came.
  void show_briefly(const std::shared_ptr<api::MainWindow>& window, std::string text);

 private:
  api::UiTimers* timers_ = nullptr;
  std::unique_ptr<api::UiTimer> clear_;
};

}  // namespace kelvra::app::history
