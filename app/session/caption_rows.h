#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "api/language_table.h"
#include "app/history/session_archive.h"
#include "base/clock.h"
#include "engine/caption_message.h"

namespace kelvra::app::session {

enum class CaptionField : std::uint8_t { Original = 0, Translation = 1 };
enum class CaptionEdit : std::uint8_t { Append, Replace, Final };

// One piece of a caption. Side 0 is the user's own speech (Speak), 1 the
// other party (Listen).
struct CaptionEvent {
  std::uint8_t side = 0;
  CaptionField field = CaptionField::Original;
  CaptionEdit edit = CaptionEdit::Append;
  std::string text;
};

// The engine's caption as an event: Delta appends, Partial replaces, Final
// finishes the field.
CaptionEvent caption_event(const engine::CaptionMessage& message);

// An original paired with its translation as they arrive.
struct RawCaptionRow {
  std::string original;
  std::string translation;
  std::string time;  // "%H:%M:%S" of the first text; empty until then
  bool original_done = false;
  bool translation_done = false;
  bool mine = false;
  bool source_is_english = false;
  bool source_uses_spaces = true;
  bool target_uses_spaces = true;
};

// The transcript of a meeting or venue run: originals and translations fill
// rows independently, so the n-th finished original and the n-th finished
// translation of a side share a row.
struct CaptionRowBuilder {
  std::vector<RawCaptionRow> rows;
  std::array<std::vector<std::size_t>, 2> side_rows;       // per side, indexes into rows
  std::array<std::array<std::size_t, 2>, 2> cursors{};      // per side and field, into side_rows
};

// A row as the caption list shows it: cut at sentence ends, at most 512
// characters per side, short pieces of one speaker merged.
struct DisplayCaptionRow {
  std::string original;
  std::string translation;
  std::string time;
  bool mine = false;
  bool source_is_english = false;
  bool source_uses_spaces = true;
  bool target_uses_spaces = true;

  bool operator==(const DisplayCaptionRow&) const = default;
};

// The longest side of a display row, in characters.
inline constexpr std::size_t caption_row_limit = 512;
// The live view keeps this many display rows.
inline constexpr std::size_t live_caption_rows = 200;

void add_caption_delta(CaptionRowBuilder& builder, std::uint8_t side, bool source_is_english,
                       bool source_uses_spaces, bool target_uses_spaces, const CaptionEvent& event,
                       const std::string& time);

// Applies a meeting caption with the languages of `side` in `route`,
// stamped with the local time of `clock`.
void meeting_chat_row(CaptionRowBuilder& builder, std::uint8_t side, const api::LanguagePair& route,
                      const CaptionEvent& event, const Clock& clock = Clock::system());

// A venue caption: always side 0.
void venue_chat_row(CaptionRowBuilder& builder, std::string_view source_code, std::string_view target_code,
                    const CaptionEvent& event, const Clock& clock = Clock::system());

// With `cap`, only the last 200 rows remain.
std::vector<DisplayCaptionRow> build_chat_rows(const std::vector<RawCaptionRow>& rows, bool cap);

// Every display row, as the history stores captions.
std::vector<history::CaptionRow> chat_rows_model(const CaptionRowBuilder& builder);

// "%H:%M:%S" in local time.
std::string local_time_text(std::chrono::system_clock::time_point time);

}  // namespace kelvra::app::session
