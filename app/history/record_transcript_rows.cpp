/*
 * Builds the transcript rows of a stored session, choosing the language pair and the local clock
 * time of each caption. The times come from stored numbers that may be out of range, so
 * caption_time checks each step and falls back to the session start, then to an empty text.
 */
#include "app/history/record_transcript_rows.h"

#include <chrono>
#include <ctime>
#include <limits>
#include <optional>

namespace kelvra::app::history {
namespace {

std::optional<std::string> local_clock_text(std::int64_t unix_seconds) {
  // Matters where time_t is narrower than 64 bits: the cast below would change the value.
  if (unix_seconds < std::numeric_limits<std::time_t>::min() || unix_seconds > std::numeric_limits<std::time_t>::max()) {
    return std::nullopt;
  }
  const std::time_t seconds = static_cast<std::time_t>(unix_seconds);
  std::tm parts{};
  if (::localtime_r(&seconds, &parts) == nullptr) return std::nullopt;
  char text[16];
  if (std::strftime(text, sizeof text, "%H:%M:%S", &parts) == 0) return std::nullopt;
  return std::string(text);
}

// Division cuts toward zero, so a negative remainder takes one more off: -1500 ms gives -2, while
// 1500 gives 1.
std::int64_t floor_seconds(std::int64_t ms) { return ms / 1000 - (ms % 1000 < 0 ? 1 : 0); }

std::string caption_time(formats::UtcTime started_at, std::uint64_t elapsed_ms) {
  const std::int64_t start_ms = std::chrono::floor<std::chrono::milliseconds>(started_at).time_since_epoch().count();
  std::int64_t when_ms = 0;
  // The bound comes first, so the cast cannot turn a huge value negative before the checked
  // addition.
  if (elapsed_ms <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
      !__builtin_add_overflow(start_ms, static_cast<std::int64_t>(elapsed_ms), &when_ms)) {
    if (auto text = local_clock_text(floor_seconds(when_ms))) return *text;
  }
  return local_clock_text(floor_seconds(start_ms)).value_or("");
}

}  // namespace

api::TranscriptRows record_transcript_rows(const Session& session) {
  api::TranscriptRows rows;
  rows.reserve(session.captions.size());
  const bool meeting = session.mode == "meeting";
  for (const Caption& caption : session.captions) {
    api::TranscriptRow row;
    row.original = caption.original;
    row.translation = caption.translation;
    row.mine = caption.mine;
    if (meeting && !caption.mine) {
      // Each code falls back by itself. With zh to en stored and no listen codes, the other
      // party's row reads en to zh.
      row.source_code = session.listen_source_code.empty() ? session.target_code : session.listen_source_code;
      row.target_code = session.listen_target_code.empty() ? session.source_code : session.listen_target_code;
    } else {
      row.source_code = session.source_code;
      row.target_code = session.target_code;
    }
    row.time = caption_time(session.started_at, caption.elapsed_ms);
    row.venue = session.mode == "venue";
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace kelvra::app::history
