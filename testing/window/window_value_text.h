#pragma once

#include <string>
#include <vector>

#include "api/window_types.h"

namespace kelvra::testing {

// Short, stable text forms of window values for the fake window's record:
// true/false, numbers as fmt prints them, texts as they are, lists as
// "[a, b]", rows as "{field, field}".
std::string value_text(bool value);
std::string value_text(int value);
std::string value_text(float value);
std::string value_text(const std::string& value);
std::string value_text(const api::Rect& value);
std::string value_text(const api::CaptionRow& value);
std::string value_text(const api::MeetingLanguageRow& value);
std::string value_text(const api::AccountRow& value);
std::string value_text(const api::VenueOutputRow& value);
std::string value_text(const api::SavedVoiceRow& value);
std::string value_text(const api::RecordRow& value);
std::string value_text(const api::LatestRecordRow& value);
std::string value_text(const api::TranscriptRow& value);
std::string value_text(const std::vector<bool>& values);

template <class T>
std::string value_text(const std::vector<T>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ", ";
    text += value_text(values[i]);
  }
  return text + "]";
}

}  // namespace kelvra::testing
