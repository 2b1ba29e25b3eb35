/*
 * Checks how the two installed-cable flags are read, first from settings text alone and then from
 * the settings file under the APPDATA folder. Whatever is not a top-level TOML boolean true counts
 * as false, and unreadable text or a missing file gives false instead of an error.
 */
#include "driver-setup/installed_cable_flags.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/temporary_folder.h"

namespace kelvra::driver_setup {
namespace {

TEST(InstalledCableFlags, ReadOnlyTheTwoBooleans) {
  struct Row {
    const char* name;
    const char* text;
    bool virtual_cable;
    bool hifi_cable;
  };
  // The string "true" and the number 1 are not converted, and one syntax error leaves both flags
  // false.
  const Row rows[] = {
      {"both", "virtual_cable_installed = true\nhifi_cable_installed = true\n", true, true},
      {"the speak cable only", "ui_language = \"en\"\nvirtual_cable_installed = true\n", true, false},
      {"turned off by hand", "virtual_cable_installed = false\nhifi_cable_installed = false\n", false, false},
      {"not a boolean", "virtual_cable_installed = \"true\"\nhifi_cable_installed = 1\n", false, false},
      {"inside a table, not the file's own", "[voices]\nvirtual_cable_installed = true\n", false, false},
      {"no TOML", "virtual_cable_installed = = true", false, false},
      {"empty", "", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const InstalledCableFlags flags = installed_cable_flags_of(row.text);
    EXPECT_EQ(flags.virtual_cable, row.virtual_cable);
    EXPECT_EQ(flags.hifi_cable, row.hifi_cable);
  }
}

TEST(InstalledCableFlags, ComeFromTheDataFoldersSettings) {
  const kelvra::testing::TemporaryFolder folder;
  FakeEnvironment environment{{"APPDATA", folder.path().string()}};
  EXPECT_FALSE(read_installed_cable_flags(environment).virtual_cable) << "no file";
  // The folder has to exist first: ofstream creates no parent folders and would fail without a
  // sign.
  std::filesystem::create_directories(folder.path() / "Kelvra");
  std::ofstream(folder.path() / "Kelvra" / "settings.toml") << "hifi_cable_installed = true\n";
  const InstalledCableFlags flags = read_installed_cable_flags(environment);
  // The file sets only the other key, so this also catches swapped flags.
  EXPECT_FALSE(flags.virtual_cable);
  EXPECT_TRUE(flags.hifi_cable);
}

}  // namespace
}  // namespace kelvra::driver_setup
