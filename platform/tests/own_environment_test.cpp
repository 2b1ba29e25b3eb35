/*
 * Checks that variables the program sets for itself do not leak into the environment list built
 * for other programs. Each case changes the real process environment, asks
 * foreign_program_environment for the list and searches it, either for a whole entry or for a name
 * with some value. That environment is shared by the process, so a case first puts the variables
 * it relies on into a known state.
 */
#include "platform/own_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string_view>

#include "platform/linux/sound_client_icon.h"

namespace kelvra::platform {
namespace {

bool lists(const std::vector<char*>& environment, std::string_view entry) {
  for (const char* item : environment) {
    // The list ends in a null pointer, and comparing that with a string_view would read through
    // it.
    if (item != nullptr && entry == item) return true;
  }
  return false;
}

bool names(const std::vector<char*>& environment, std::string_view name) {
  for (const char* item : environment) {
    // The prefix test comes first so that the index lands at worst on the terminator. The '='
    // keeps a longer name with the same beginning from matching.
    if (item != nullptr && std::string_view(item).starts_with(name) && item[name.size()] == '=') return true;
  }
  return false;
}

// The switches are the process's: each case uses variables of its own.
TEST(OwnEnvironment, ProgramsOfOthersGetTheUsersEnvironmentBack) {
  setenv("KELVRA_OWN_TEST_USERS", "user's", 1);
  unsetenv("KELVRA_OWN_TEST_NEW");
  unsetenv("KELVRA_OWN_TEST_LATER");
  setenv("KELVRA_OWN_TEST_PLAIN", "kept", 1);
  set_own_variable("KELVRA_OWN_TEST_USERS", "ours");
  set_own_variable("KELVRA_OWN_TEST_NEW", "ours");
  // Setting it twice must not make "ours" look like the user's value: it was unset before the
  // first call, so it has to be missing below.
  set_own_variable("KELVRA_OWN_TEST_NEW", "ours again");
  set_own_variable("KELVRA_OWN_TEST_LATER", "ours");
  // A library of the user's changes it afterwards: that value goes on.
  setenv("KELVRA_OWN_TEST_LATER", "changed", 1);

  EXPECT_STREQ(getenv("KELVRA_OWN_TEST_USERS"), "ours");
  EXPECT_STREQ(getenv("KELVRA_OWN_TEST_NEW"), "ours again");
  const std::vector<char*> foreign = foreign_program_environment();
  EXPECT_TRUE(lists(foreign, "KELVRA_OWN_TEST_USERS=user's"));
  EXPECT_FALSE(names(foreign, "KELVRA_OWN_TEST_NEW"));
  EXPECT_TRUE(lists(foreign, "KELVRA_OWN_TEST_LATER=changed"));
  EXPECT_TRUE(lists(foreign, "KELVRA_OWN_TEST_PLAIN=kept"));
  EXPECT_EQ(foreign.back(), nullptr);
}

TEST(OwnEnvironment, SoundIconReachesTheSoundServerButNoOtherProgram) {
  unsetenv("PULSE_PROP_application.icon_name");
  announce_sound_client_icon("kelvra");
  EXPECT_STREQ(getenv("PULSE_PROP_application.icon_name"), "kelvra");
  EXPECT_FALSE(names(foreign_program_environment(), "PULSE_PROP_application.icon_name"));

  // The user's own icon stays, and is passed on.
  setenv("PULSE_PROP_application.icon_name", "mine", 1);
  // A value is already present here, so the call must neither replace it nor count it as the
  // program's own.
  announce_sound_client_icon("kelvra");
  EXPECT_STREQ(getenv("PULSE_PROP_application.icon_name"), "mine");
  EXPECT_TRUE(lists(foreign_program_environment(), "PULSE_PROP_application.icon_name=mine"));
}

}  // namespace
}  // namespace kelvra::platform
