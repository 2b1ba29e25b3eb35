/*
 * Collects caption events into raw rows and lays those rows out as chat rows of bounded length.
 * add_caption_delta writes into a CaptionRowBuilder, whose cursors let the original and the
 * translation of one side move on separately. build_chat_rows then works from the raw rows afresh
 * on each call: a row is cut into sentence pairs, long pairs into chunks, and short neighbouring
 * pieces are merged again. The cuts follow the English side, and the other side is divided in
 * proportion.
 */
#include "app/session/caption_rows.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "base/unicode.h"
#include "base/unicode_text.h"

namespace kelvra::app::session {

namespace {

// Captions are cut and bounded by characters, so they are handled as code
// points and turned back into UTF-8 at the end.
std::u32string code_points(std::string_view text) {
  std::u32string result;
  std::size_t offset = 0;
  while (offset < text.size()) {
    if (auto decoded = decode_utf8_at(text, offset)) {
      result.push_back(decoded->code_point);
      offset += decoded->length;
    } else {
      // A byte that does not decode becomes one replacement character and the scan moves on by one
      // byte, so the loop always ends and the text after it is kept.
      result.push_back(U'\uFFFD');
      ++offset;
    }
  }
  return result;
}

std::string utf8(std::u32string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char32_t code_point : text) append_utf8(result, code_point);
  return result;
}

bool is_wide_sentence_end(char32_t c) { return c == U'\u3002' || c == U'\uFF01' || c == U'\uFF1F'; }
bool is_ascii_sentence_end(char32_t c) { return c == U'.' || c == U'!' || c == U'?'; }
bool is_sentence_mark(char32_t c) { return is_wide_sentence_end(c) || is_ascii_sentence_end(c); }

// An ASCII mark ends a sentence only before white space or the end, so
// "3.5" stays whole.
bool ends_sentence_at(std::u32string_view text, std::size_t index) {
  const char32_t c = text[index];
  if (is_wide_sentence_end(c)) return true;
  if (!is_ascii_sentence_end(c)) return false;
  return index + 1 == text.size() || is_unicode_white_space(text[index + 1]);
}

// The segments cover the text without gaps, so their sizes add up to its size, which
// sentence_pairs needs for its proportions. White space after a mark opens the next segment: "Hi.
// Bye." gives "Hi." and " Bye.". A tail without a mark becomes the last segment. The views point
// into the caller's text.
std::vector<std::u32string_view> sentence_segments(std::u32string_view text) {
  std::vector<std::u32string_view> segments;
  std::size_t begin = 0;
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (ends_sentence_at(text, index)) {
      segments.push_back(text.substr(begin, index + 1 - begin));
      begin = index + 1;
    }
  }
  if (begin < text.size()) segments.push_back(text.substr(begin));
  return segments;
}

using Pair = std::pair<std::u32string_view, std::u32string_view>;  // English side, other side

// Cuts the other side where a sentence mark lies nearest to where the
// English sentence ends in proportion.
std::vector<Pair> sentence_pairs(std::u32string_view english, std::u32string_view other) {
  auto segments = sentence_segments(english);
  if (segments.size() <= 1) return {{english, other}};
  std::vector<Pair> pairs;
  std::size_t counted = 0;
  std::size_t previous_cut = 0;
  for (std::size_t index = 0; index + 1 < segments.size(); ++index) {
    counted += segments[index].size();
    // Example: for "Hi. Bye." (8 characters) and "你好。再见。" (6), the first sentence ends at 3, so
    // the target is 3 * 6 / 8 = 2. The nearest mark gives a cut at 3, and the pairs are "Hi." with
    // "你好。" and " Bye." with "再见。".
    const std::size_t target = english.empty() ? 0 : counted * other.size() / english.size();
    std::optional<std::size_t> best;
    // A position is the cut after a mark, so the mark stays with the text before it. The end of
    // the text is left out, as the last pair takes the rest anyway.
    for (std::size_t position = previous_cut + 1; position < other.size(); ++position) {
      if (!is_sentence_mark(other[position - 1])) continue;
      const auto distance = [&](std::size_t p) { return p > target ? p - target : target - p; };
      // The strict comparison keeps the earlier of two marks that are equally far away.
      if (!best || distance(position) < distance(*best)) best = position;
    }
    // With no mark left the cut falls on the target itself. An earlier cut may already lie beyond
    // that target; the clamp then gives an empty piece instead of stepping back, which would make
    // the length below wrap around.
    const std::size_t cut = std::clamp(best.value_or(target), previous_cut, other.size());
    pairs.emplace_back(segments[index], other.substr(previous_cut, cut - previous_cut));
    previous_cut = cut;
  }
  pairs.emplace_back(segments.back(), other.substr(previous_cut));
  return pairs;
}

// Cuts both sides together until neither is over the limit, so that the halves of a chunk stay
// roughly parallel. The result has at least one chunk, even for an empty pair.
std::vector<Pair> bounded_chunks(Pair pair) {
  std::vector<Pair> chunks;
  auto [first, second] = pair;
  while (first.size() > caption_row_limit || second.size() > caption_row_limit) {
    const std::size_t longest = std::max(first.size(), second.size());
    auto take = [&](std::u32string_view side) {
      if (side.empty()) return std::size_t{0};
      // The longer side gives exactly the limit and the other its share. If the limit were 80,
      // sides of 200 and 50 would give 80 and 20, then 80 and 20 again, and leave 40 and 10. The
      // minimum of one character lets a very short side move on too.
      return std::min(side.size(), std::max<std::size_t>(1, side.size() * caption_row_limit / longest));
    };
    const std::size_t first_count = take(first);
    const std::size_t second_count = take(second);
    chunks.emplace_back(first.substr(0, first_count), second.substr(0, second_count));
    first.remove_prefix(first_count);
    second.remove_prefix(second_count);
  }
  chunks.emplace_back(first, second);
  return chunks;
}

std::u32string_view trimmed(std::u32string_view text) {
  while (!text.empty() && is_unicode_white_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_unicode_white_space(text.back())) text.remove_suffix(1);
  return text;
}

// Must follow the same space rule as append_part: add_raw_row uses this length to decide whether a
// part still fits.
std::size_t joined_length(const std::u32string& text, std::u32string_view part, bool uses_spaces) {
  const bool space = !text.empty() && uses_spaces && !part.empty();
  return text.size() + part.size() + (space ? 1 : 0);
}

void append_part(std::u32string& text, std::u32string_view part, bool uses_spaces) {
  if (part.empty()) return;
  if (!text.empty() && uses_spaces) text.push_back(U' ');
  text.append(part);
}

// A chat row while it grows, held in code points so that its size counts characters and not bytes.
struct Building {
  std::u32string original;
  std::u32string translation;
  std::string time;
  bool mine = false;
  bool source_is_english = false;
  bool source_uses_spaces = true;
  bool target_uses_spaces = true;
  // Once set, no later piece may join this row, even if it would fit.
  bool closed = false;
};

void add_raw_row(std::vector<Building>& out, const RawCaptionRow& row) {
  const auto original = code_points(row.original);
  const auto translation = code_points(row.translation);
  // Sentences are cut on the English side whichever side that is. The views point into the two
  // strings above, which have to live as long as the loops below.
  const std::u32string_view english = row.source_is_english ? original : translation;
  const std::u32string_view other = row.source_is_english ? translation : original;
  const bool english_done = row.source_is_english ? row.original_done : row.translation_done;

  const auto pairs = sentence_pairs(english, other);
  for (std::size_t pair_index = 0; pair_index < pairs.size(); ++pair_index) {
    const auto chunks = bounded_chunks(pairs[pair_index]);
    for (std::size_t chunk_index = 0; chunk_index < chunks.size(); ++chunk_index) {
      const auto english_part = trimmed(chunks[chunk_index].first);
      const auto other_part = trimmed(chunks[chunk_index].second);
      // Turns the piece back from English and other to original and translation, the order in
      // which rows are stored.
      const auto original_part = row.source_is_english ? english_part : other_part;
      const auto translation_part = row.source_is_english ? other_part : english_part;

      // A piece joins the last row if speaker and source side agree, the row is open and both
      // texts stay within the limit. This works across raw rows too, so short utterances of one
      // speaker share a row.
      const bool merge = !out.empty() && out.back().mine == row.mine &&
                         out.back().source_is_english == row.source_is_english && !out.back().closed &&
                         joined_length(out.back().original, original_part, row.source_uses_spaces) <=
                             caption_row_limit &&
                         joined_length(out.back().translation, translation_part, row.target_uses_spaces) <=
                             caption_row_limit;
      if (!merge) {
        // The time is set here and not touched by a merge, so a merged row shows the time of its
        // first piece.
        out.push_back(Building{{}, {}, row.time, row.mine, row.source_is_english, row.source_uses_spaces,
                               row.target_uses_spaces, false});
      }
      Building& target = out.back();
      append_part(target.original, original_part, row.source_uses_spaces);
      append_part(target.translation, translation_part, row.target_uses_spaces);

      const auto& english_text = row.source_is_english ? target.original : target.translation;
      // A row whose English side has not reached the limit stays open for the next piece.
      if (english_text.size() < caption_row_limit) continue;
      const bool last_chunk = pair_index + 1 == pairs.size() && chunk_index + 1 == chunks.size();
      // A full English side alone does not keep others out, since a piece with an empty English
      // part adds no length to it. The row is therefore closed at a sentence mark, or at the raw
      // row's last piece once its English text is final.
      if ((!english_part.empty() && is_sentence_mark(english_part.back())) || (last_chunk && english_done)) {
        target.closed = true;
      }
    }
  }
}

}  // namespace

// Maps a provider's stage to an edit: a delta is added to the text so far, a partial replaces it,
// and a final also ends the field. Speaking is side 0 and listening is side 1.
CaptionEvent caption_event(const engine::CaptionMessage& message) {
  CaptionEvent event;
  event.side = message.direction == api::MeetingDirection::Speak ? 0 : 1;
  event.field = message.translated ? CaptionField::Translation : CaptionField::Original;
  switch (message.stage) {
    case providers::TranscriptStage::Delta: event.edit = CaptionEdit::Append; break;
    case providers::TranscriptStage::Partial: event.edit = CaptionEdit::Replace; break;
    case providers::TranscriptStage::Final: event.edit = CaptionEdit::Final; break;
  }
  event.text = message.text;
  return event;
}

void add_caption_delta(CaptionRowBuilder& builder, std::uint8_t side, bool source_is_english,
                       bool source_uses_spaces, bool target_uses_spaces, const CaptionEvent& event,
                       const std::string& time) {
  // An empty delta or partial changes nothing, so an empty partial does not clear the field. An
  // empty final still has to pass, because it marks the field done and moves the cursor.
  if (event.text.empty() && event.edit != CaptionEdit::Final) return;
  // Any other value counts as side 1, which keeps the index within the two sides.
  side = side == 0 ? 0 : 1;
  auto& side_rows = builder.side_rows[side];
  // Counts how many of this side's rows the field has finished. If the original of row 0 is final,
  // its cursor is 1 and the next original opens row 1, while the translation, still at 0, goes on
  // filling row 0.
  auto& cursor = builder.cursors[side][static_cast<std::size_t>(event.field)];
  if (cursor == side_rows.size()) {
    RawCaptionRow row;
    row.mine = side == 0;
    row.source_is_english = source_is_english;
    row.source_uses_spaces = source_uses_spaces;
    row.target_uses_spaces = target_uses_spaces;
    builder.rows.push_back(std::move(row));
    // The row is remembered by its index in the list both sides share, as a pointer would not
    // survive that list growing.
    side_rows.push_back(builder.rows.size() - 1);
  }
  RawCaptionRow& row = builder.rows[side_rows[cursor]];
  // The row takes the time of its first text from either field; a row opened by an empty final has
  // none yet.
  if (!event.text.empty() && row.time.empty()) row.time = time;
  const bool original = event.field == CaptionField::Original;
  std::string& field = original ? row.original : row.translation;
  switch (event.edit) {
    case CaptionEdit::Append: field += event.text; break;
    case CaptionEdit::Replace: field = event.text; break;
    case CaptionEdit::Final:
      // An empty final confirms the text gathered so far instead of erasing it.
      if (!event.text.empty()) field = event.text;
      (original ? row.original_done : row.translation_done) = true;
      ++cursor;
      break;
  }
}

std::string local_time_text(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  // Fills the caller's own struct, so there is no shared static result for another thread to
  // overwrite. The text is 8 characters, such as "09:05:30", and fits the buffer with its end
  // mark.
  localtime_r(&seconds, &local);
  char text[16];
  const std::size_t length = std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return std::string(text, length);
}

void meeting_chat_row(CaptionRowBuilder& builder, std::uint8_t side, const api::LanguagePair& route,
                      const CaptionEvent& event, const Clock& clock) {
  const bool speak = side == 0;
  const std::string_view source = speak ? route.speak_source() : route.listen_from();
  const std::string_view target = speak ? route.speak_target() : route.listen_to();
  // Only the exact code "en" marks the source as English; this decides which side leads the
  // sentence cuts later.
  add_caption_delta(builder, side, source == "en", api::language_uses_word_spaces(source),
                    api::language_uses_word_spaces(target), event, local_time_text(clock.system_now()));
}

void venue_chat_row(CaptionRowBuilder& builder, std::string_view source_code, std::string_view target_code,
                    const CaptionEvent& event, const Clock& clock) {
  // A venue has a single side, 0. Its source is passed as not English, so the translation is the
  // side whose sentences set the cuts.
  add_caption_delta(builder, 0, false, api::language_uses_word_spaces(source_code),
                    api::language_uses_word_spaces(target_code), event, local_time_text(clock.system_now()));
}

std::vector<DisplayCaptionRow> build_chat_rows(const std::vector<RawCaptionRow>& rows, bool cap) {
  std::vector<Building> building;
  for (const auto& row : rows) {
    // A row without text, such as one opened by an empty final, would otherwise show as a blank
    // row.
    if (row.original.empty() && row.translation.empty()) continue;
    add_raw_row(building, row);
  }
  std::size_t first = 0;
  // The cap drops the oldest chat rows, counted after cutting and merging: if it were 3, five rows
  // would start at index 2.
  if (cap && building.size() > live_caption_rows) first = building.size() - live_caption_rows;
  std::vector<DisplayCaptionRow> result;
  result.reserve(building.size() - first);
  for (std::size_t index = first; index < building.size(); ++index) {
    const Building& row = building[index];
    result.push_back({utf8(row.original), utf8(row.translation), row.time, row.mine, row.source_is_english,
                      row.source_uses_spaces, row.target_uses_spaces});
  }
  return result;
}

std::vector<history::CaptionRow> chat_rows_model(const CaptionRowBuilder& builder) {
  std::vector<history::CaptionRow> result;
  // The history takes the rows uncapped, so a long meeting is kept from its first row; times and
  // language flags are left behind.
  for (auto& row : build_chat_rows(builder.rows, false)) {
    result.push_back({std::move(row.original), std::move(row.translation), row.mine});
  }
  return result;
}

}  // namespace kelvra::app::session
