#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/window_types.h"
#include "app/history/session_archive.h"
#include "audio/speak_monitor.h"

namespace kelvra::app::session {

// A direction's generation counter with the value it held when a report was
// made; the report is stale once the counter has moved on.
struct GenerationStamp {
  std::shared_ptr<const audio::GenerationCounter> counter;
  std::uint64_t value = 0;

  bool is_current() const { return counter && counter->load() == value; }
};

// How the meeting session reaches the window. Called on the session thread
// (the account refresh tasks included); an implementation posts each report
// to the UI thread and returns at once, never waiting for the UI. Every
// report but refresh_record_lists does nothing once a stamp is stale.
class SessionReports {
 public:
  virtual ~SessionReports() = default;

  // A started direction's service session is up.
  virtual void show_session_started(GenerationStamp stamp) = 0;
  // The microphone's status text and level (0 to 1) while Speak runs.
  virtual void show_microphone_status(GenerationStamp stamp, std::string text, float level) = 0;
  // The service access of a starting or running direction failed: the
  // window stops the meeting and shows `text`.
  virtual void stop_on_access_failure(GenerationStamp stamp, std::string text) = 0;
  // A direction failed: both were stopped. The stamps are the two counters
  // after that stop; `history` (may be null) re-renders the records.
  virtual void show_connection_failure(GenerationStamp speak, GenerationStamp listen, std::string text,
                                       std::shared_ptr<history::SharedSessionHistory> history) = 0;
  // The live caption lists, replaced whole: the rows, their time texts, and
  // the "HH:MM" of the first caption.
  virtual void show_caption_rows(GenerationStamp stamp, api::CaptionRows rows, api::TextList rows_b,
                                 std::string update_text) = 0;
  // A bill was stored in the history.
  virtual void refresh_record_lists(std::shared_ptr<history::SharedSessionHistory> history) = 0;
};

}  // namespace kelvra::app::session
