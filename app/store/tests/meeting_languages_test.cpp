/*
 * Parses direction texts into language pairs and checks the four meeting languages derived from
 * each.
 */
#include <gtest/gtest.h>

#include "app/store/settings_tables.h"

namespace kelvra::app::store {
namespace {

TEST(MeetingLanguagesFromDirection, GivesBothDirectionsOfAPairAndKeepsSplitCodes) {
  struct Row {
    std::string_view direction;
    QwenMeetingLanguages expected;
  };
  // A single pair is turned round for listening, so en-zh listens zh to en; a split direction
  // keeps both its halves.
  const Row rows[] = {
      {"zh-en", QwenMeetingLanguages{}},
      {"en-zh", {"en", "zh", "zh", "en"}},
      {"fr->de", {"fr", "de", "de", "fr"}},
      {"ja->ko|de->fr", {"ja", "ko", "de", "fr"}},
  };
  for (const Row& row : rows) {
    const auto pair = api::parse_language_pair(row.direction);
    ASSERT_TRUE(pair.has_value()) << row.direction;
    EXPECT_EQ(meeting_languages_from_direction(*pair), row.expected) << row.direction;
  }
}

}  // namespace
}  // namespace kelvra::app::store
