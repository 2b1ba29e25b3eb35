/*
 * Builds the text forms that the fake window's record is made of. Each row overload turns its
 * fields into text and passes them to `fields`, which joins them in braces; list fields go through
 * the list overloads, which call back here for their elements. The order of fields within a row is
 * part of the format, since tests compare whole record lines.
 */
#include "testing/window/window_value_text.h"

#include <fmt/format.h>

#include <initializer_list>

namespace kelvra::testing {
namespace {

// In the format string `{{` and `}}` print literal braces and the inner `{}` takes the joined
// parts, so "a" and "b" give `{a, b}`.
std::string fields(std::initializer_list<std::string> parts) {
  return fmt::format("{{{}}}", fmt::join(parts, ", "));
}

template <std::size_t n>
std::string fields(const std::array<std::string, n>& texts) {
  return fmt::format("{{{}}}", fmt::join(texts, ", "));
}

}  // namespace

std::string value_text(bool value) { return value ? "true" : "false"; }
std::string value_text(int value) { return std::to_string(value); }
// fmt prints the shortest text that reads back as the same float: 0.5 gives `0.5`, where
// `std::to_string` would give `0.500000`.
std::string value_text(float value) { return fmt::format("{}", value); }
std::string value_text(const std::string& value) { return value; }

std::string value_text(const api::Rect& value) {
  // Size comes before position: x 10, y 20, width 300 and height 40 read `{40, 300, 10, 20}`.
  return fields({value_text(value.height), value_text(value.width), value_text(value.x), value_text(value.y)});
}
std::string value_text(const api::CaptionRow& value) {
  return fields({value.original, value.translation, value_text(value.mine)});
}
std::string value_text(const api::MeetingLanguageRow& value) {
  return fields({value.chinese_name, value.code, value.english_name, value.native_name,
                 value_text(value.speak_choice), value_text(value.other_choice)});
}
std::string value_text(const api::AccountRow& value) { return fields(value.texts); }
std::string value_text(const api::VenueOutputRow& value) {
  return fields({value_text(value.speaker_choices), value_text(value.speaker_index), value_text(value.language_index)});
}
std::string value_text(const api::SavedVoiceRow& value) {
  return fields({value.detail, value.voice_id, value.name, value_text(value.needs_postpaid_confirmation),
                 value_text(value.compatible), value_text(value.selected)});
}
std::string value_text(const api::RecordRow& value) {
  return fields({value.day_label, value.record_id, value.summary, value.title, value_text(value.first_of_day)});
}
std::string value_text(const api::LatestRecordRow& value) {
  return fields({value.amount_text, value.details_text, value.started_text, value.summary_text});
}
std::string value_text(const api::TranscriptRow& value) {
  return fields({value.original, value.source_code, value.target_code, value.time, value.translation,
                 value_text(value.mine), value_text(value.venue)});
}
std::string value_text(const std::vector<bool>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ", ";
    // The cast gives a plain bool even where the library's `vector<bool>` hands out a proxy
    // object, so the bool overload is chosen.
    text += value_text(static_cast<bool>(values[i]));
  }
  return text + "]";
}

}  // namespace kelvra::testing
