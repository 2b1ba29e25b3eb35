#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "api/window_types.h"
#include "app/history/session_archive.h"
#include "base/clock.h"

namespace kelvra::app::history {

// What the user sees of stored sessions. Times are shown in the machine's
// local time zone (the offset in force at the instant shown); `english`
// chooses the language of the fixed texts. None of these fail.

// The first caption whose trimmed original is not empty, cut to 36
// characters, else "Untitled session"/"未命名会话"; a venue session's title
// starts "Venue interpretation · "/"会场口译 · ".
std::string session_title(const Session& session, bool english);

// "Today"/"今天", "Yesterday"/"昨天", else "Mar 05"/"3月5日".
std::string session_date_label(const Session& session, bool english, const Clock& clock = Clock::system());

// "14:05 · 12 min · Doubao AST 2.0 · Personal API" (at least 1 minute): the
// session being `recording` counts up to now, another one without its end
// up to its last caption or bill; with `with_date_and_direction` the date
// label before it and " · " and the direction (⇄ shown as ↔) after it.
std::string session_summary_text(const Session& session, bool english, bool with_date_and_direction,
                                 bool recording, const Clock& clock = Clock::system());

struct HistoryListRow {
  std::string date_label;
  std::string id;
  std::string summary;
  std::string title;
  bool starts_date_group = false;

  bool operator==(const HistoryListRow&) const = default;
};

// Sessions with captions or bills, newest first, whose title or any
// caption text contains the trimmed search text, compared after Unicode
// lower-casing; an empty search matches all of them.
std::vector<HistoryListRow> filter_sessions(const SessionArchive& archive, std::string_view search, bool english,
                                            const Clock& clock = Clock::system());

using ApiUsageRow = api::LatestRecordRow;

// One row per (direction, model) of each session's personal-API bills,
// newest session first, at most 100 rows.
std::vector<ApiUsageRow> personal_usage_rows(const SessionArchive& archive, bool english);

}  // namespace kelvra::app::history
