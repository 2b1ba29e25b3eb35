/*
 * Checks the launch time read out of a startup id and the message that announces the id's removal.
 */
#include "platform/startup_id.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelvra::platform {
namespace {

TEST(StartupId, TheLaunchTimeIsTheNumberAfterTheLastTimeMarker) {
  struct Row {
    std::string id;
    std::optional<std::uint32_t> time;
  };
  // 4294967295 is the largest 32-bit value and still counts, while one more gives no time. In
  // a_TIME12_other the marker is followed by more than digits, so the 12 is not taken.
  const Row rows[] = {
      {"gtk-launch-4711-host-kelvra_TIME48213", 48213},
      {"a_TIME1_TIME4294967295", 4294967295U},
      {"a_TIME4294967296", std::nullopt},
      {"a_TIME0", std::nullopt},
      {"a_TIME", std::nullopt},
      {"a_TIME12x", std::nullopt},
      {"a_TIME-1", std::nullopt},
      {"a_TIME12_other", std::nullopt},
      {"kwin-1a2b", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(startup_launch_time(row.id), row.time) << row.id;
}

TEST(StartupId, TheRemovalMessageQuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(startup_removal_message("gtk-launch-1-host_TIME5"), "remove: ID=gtk-launch-1-host_TIME5");
  EXPECT_EQ(startup_removal_message("a b"), "remove: ID=\"a b\"");
  // Inside the quotes, the quote and the backslash each gain a backslash.
  EXPECT_EQ(startup_removal_message("a\"b\\c"), "remove: ID=\"a\\\"b\\\\c\"");
}

}  // namespace
}  // namespace kelvra::platform
