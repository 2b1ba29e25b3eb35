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

// Rebuilds the three record lists for the window's current search text.
void refresh_records_lists(api::MainWindow& window, const SessionArchive& archive);

// `latest_records` (personal-API usage), `recent_records` (the first five
// sessions) and `records_list` (the sessions matching `search`), in the
// window's interface language.
void rebuild_records_lists(api::MainWindow& window, const SessionArchive& archive, std::string_view search);

// Shows the session with exactly this id and its transcript, and says
// whether it did; an id that is no longer in the archive changes nothing.
bool open_session_record(api::MainWindow& window, const SessionArchive& archive, std::string_view id);

// The record the user opened, shown again after a language switch; empty
// once it was deleted. UI thread only.
struct RecordSelection {
  std::string id;
};

// The one timer that clears the records message; a new message restarts it.
struct RecordsMessageTimer {
  explicit RecordsMessageTimer(api::UiTimers& timers) : timers(timers) {}
  api::UiTimers& timers;
  std::unique_ptr<api::UiTimer> running;
};

// Shows `text` as the records message for 1.8 s. The message is cleared
// only if it is still this text then; a newer one is left alone.
void show_records_message(const std::shared_ptr<api::MainWindow>& window, RecordsMessageTimer& timer,
                          std::string text);

}  // namespace kelvra::app::history
