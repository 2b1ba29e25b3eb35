/*
 * Checks that an icon name announced for this process shows in its own environment but is left out
 * of the one built for other programs, unless the user had set it. Each test fixes the variable
 * before announcing, because what was there beforehand decides the outcome.
 */
#include "platform/linux/sound_client_icon.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string_view>

namespace kelvra::platform {
namespace {

bool lists(const std::vector<char*>& environment, std::string_view entry) {
  for (const char* item : environment) {
    // The closing null entry has to be skipped, since comparing it would build a string_view from
    // a null pointer.
    if (item != nullptr && entry == item) return true;
  }
  return false;
}

// Each test case runs in a process of its own, so the environment is this
// test's to change.
TEST(SoundClientIcon, OursReachesTheSoundServerButNoOtherProgram) {
  unsetenv("PULSE_PROP_application.icon_name");
  setenv("KELVRA_ICON_TEST", "kept", 1);
  announce_sound_client_icon("kelvra");
  EXPECT_STREQ(getenv("PULSE_PROP_application.icon_name"), "kelvra");
  const std::vector<char*> foreign = foreign_program_environment();
  EXPECT_FALSE(lists(foreign, "PULSE_PROP_application.icon_name=kelvra"));
  EXPECT_TRUE(lists(foreign, "KELVRA_ICON_TEST=kept"));
  // An environment handed to exec must end with a null pointer.
  EXPECT_EQ(foreign.back(), nullptr);
}

TEST(SoundClientIcon, TheUsersOwnIconStaysAndIsPassedOn) {
  setenv("PULSE_PROP_application.icon_name", "mine", 1);
  announce_sound_client_icon("kelvra");
  EXPECT_STREQ(getenv("PULSE_PROP_application.icon_name"), "mine");
  EXPECT_TRUE(lists(foreign_program_environment(), "PULSE_PROP_application.icon_name=mine"));
}

}  // namespace
}  // namespace kelvra::platform
