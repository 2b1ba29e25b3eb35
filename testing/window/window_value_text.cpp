#include "testing/window/window_value_text.h"

#include <fmt/format.h>

#include <initializer_list>

namespace kelvra::testing {
namespace {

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
std::string value_text(float value) { return fmt::format("{}", value); }
std::string value_text(const std::string& value) { return value; }

std::string value_text(const api::Rect& value) {
  return fields({value_text(value.height), value_text(value.width), value_text(value.x), value_text(value.y)});
}
std::string value_text(const api::CaptionRow& value) {
  return fields({value.first, value.second, value_text(int{value.flag})});
}
std::string value_text(const api::MeetingLanguageRow& value) {
  return fields({value.chinese_name, value.code, value.english_name, value.native_name,
                 value_text(value.speak_choice), value_text(value.other_choice)});
}
std::string value_text(const api::AccountRow& value) { return fields(value.texts); }
std::string value_text(const api::VenueOutputRow& value) {
  return fields({value_text(value.choices), value_text(value.first), value_text(value.second)});
}
std::string value_text(const api::SavedVoiceRow& value) {
  return fields({value.texts[0], value.texts[1], value.texts[2], value_text(value.flags[0]),
                 value_text(value.flags[1]), value_text(value.flags[2])});
}
std::string value_text(const api::RecordRow& value) {
  return fields({value.day_label, value.record_id, value.summary, value.title, value_text(value.first_of_day)});
}
std::string value_text(const api::LatestRecordRow& value) { return fields(value.texts); }
std::string value_text(const api::TranscriptRow& value) {
  return fields({value.texts[0], value.texts[1], value.texts[2], value.texts[3], value.texts[4],
                 value_text(value.flag)});
}
std::string value_text(const std::vector<bool>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ", ";
    text += value_text(static_cast<bool>(values[i]));
  }
  return text + "]";
}

}  // namespace kelvra::testing
