#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Value types of the main window's members. Texts are UTF-8; lengths and
// coordinates are logical pixels.
namespace kelvra::api {

using Text = std::string;
using TextList = std::vector<std::string>;
using BoolList = std::vector<bool>;
using IntList = std::vector<int>;
using FloatList = std::vector<float>;

// Stored in this field order; screens report a rectangle as x, y, width,
// height.
struct Rect {
  float height = 0;
  float width = 0;
  float x = 0;
  float y = 0;

  bool operator==(const Rect&) const = default;
};

// One row of the meeting and venue caption lists. What the two texts and the
// flag mean is the caption builder's business.
struct CaptionRow {
  std::string first;
  std::string second;
  std::uint8_t flag = 0;

  bool operator==(const CaptionRow&) const = default;
};

// One row of the meeting language picker; the label shown is `native_name`.
// A choice is the row's own index when the row may be chosen for that side,
// else -1.
struct MeetingLanguageRow {
  std::string chinese_name;
  std::string code;
  std::string english_name;
  std::string native_name;
  int speak_choice = -1;
  int other_choice = -1;

  bool operator==(const MeetingLanguageRow&) const = default;
};

struct AccountRow {
  std::array<std::string, 3> texts;

  bool operator==(const AccountRow&) const = default;
};

struct VenueOutputRow {
  TextList choices;
  int first = 0;
  int second = 0;

  bool operator==(const VenueOutputRow&) const = default;
};

struct SavedVoiceRow {
  std::array<std::string, 3> texts;
  std::array<bool, 3> flags{};

  bool operator==(const SavedVoiceRow&) const = default;
};

struct RecordRow {
  std::string day_label;  // "今天", "昨天" or the date
  std::string record_id;
  std::string summary;
  std::string title;
  bool first_of_day = false;

  bool operator==(const RecordRow&) const = default;
};

struct LatestRecordRow {
  std::array<std::string, 4> texts;

  bool operator==(const LatestRecordRow&) const = default;
};

struct TranscriptRow {
  std::array<std::string, 5> texts;
  bool flag = false;

  bool operator==(const TranscriptRow&) const = default;
};

using CaptionRows = std::vector<CaptionRow>;
using MeetingLanguageRows = std::vector<MeetingLanguageRow>;
using AccountRows = std::vector<AccountRow>;
using VenueOutputRows = std::vector<VenueOutputRow>;
using SavedVoiceRows = std::vector<SavedVoiceRow>;
using RecordRows = std::vector<RecordRow>;
using LatestRecordRows = std::vector<LatestRecordRow>;
using TranscriptRows = std::vector<TranscriptRow>;

}  // namespace kelvra::api
