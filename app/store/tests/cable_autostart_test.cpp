/*
 * Checks the desktop entry that runs the driver setup program at login: its text, its place on
 * disk and its lifetime. The first two tests look only at returned values, for given program paths
 * and environments. The last one writes and removes a real file inside a temporary folder,
 * following the two installed flags.
 */
#include "app/store/cable_autostart.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "testing/temporary_folder.h"

namespace kelvra::app::store {
namespace {

namespace fs = std::filesystem;

// Gives the first such line without its line break, or empty text when there is none, so a missing
// command shows up as a plain mismatch.
std::string exec_line(const std::string& entry) {
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("Exec=")) return line;
  }
  return {};
}

TEST(CableAutostart, TheEntrysCommandQuotesThePathAsTheDesktopFormatAsks) {
  struct Row {
    const char* path;
    const char* exec;
  };
  // Two layers of escaping add up in the second row. Quoting puts a backslash before a dollar
  // sign, backtick, quote or backslash, and the string rules of the file then double each
  // backslash, so one backslash in the path ends as four. A percent sign is doubled because a
  // single one starts a field code.
  const Row rows[] = {
      {"/usr/libexec/kelvra/kelvra-driver-setup", R"(Exec="/usr/libexec/kelvra/kelvra-driver-setup" --at-login)"},
      {"/home/a b/My $HOME/50%/`x`/\"q\"/back\\slash/kelvra-driver-setup",
       R"(Exec="/home/a b/My \\$HOME/50%%/\\`x\\`/\\"q\\"/back\\\\slash/kelvra-driver-setup" --at-login)"},
  };
  for (const Row& row : rows) {
    auto entry = cable_autostart_entry(row.path);
    ASSERT_TRUE(entry) << row.path;
    EXPECT_EQ(exec_line(*entry), row.exec);
    EXPECT_TRUE(entry->starts_with("[Desktop Entry]\nType=Application\n"));
    EXPECT_NE(entry->find("\nNoDisplay=true\n"), std::string::npos);
  }
  EXPECT_FALSE(cable_autostart_entry("relative/kelvra-driver-setup"));
  EXPECT_FALSE(cable_autostart_entry("/opt/new\nline/kelvra-driver-setup"));
}

TEST(CableAutostart, TheEntryLivesInTheConfigFolderElseInHomes) {
  EXPECT_EQ(cable_autostart_entry_path(FakeEnvironment{{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/u"}}),
            fs::path("/cfg/autostart/kelvra-cables.desktop"));
  // A relative XDG_CONFIG_HOME is passed over in favour of HOME; a relative HOME has nothing to
  // fall back on and gives no path.
  EXPECT_EQ(cable_autostart_entry_path(FakeEnvironment{{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/u"}}),
            fs::path("/home/u/.config/autostart/kelvra-cables.desktop"));
  EXPECT_EQ(cable_autostart_entry_path(FakeEnvironment{{"HOME", "home/u"}}), std::nullopt);
  EXPECT_EQ(cable_autostart_entry_path(FakeEnvironment{}), std::nullopt);
}

TEST(CableAutostart, WrittenWhileACableIsFlaggedAndRemovedWithTheFlags) {
  kelvra::testing::TemporaryFolder folder;
  const CableAutostart autostart{.entry = folder.path() / "config/autostart/kelvra-cables.desktop",
                                 .setup_program = "/opt/kelvra/libexec/kelvra/kelvra-driver-setup"};
  // The entry is not removed between rounds, so the second and third also cover a call that finds
  // the file already there.
  for (const auto& [virtual_installed, hifi_installed] : {std::pair{true, false}, {false, true}, {true, true}}) {
    ASSERT_TRUE(keep_cable_autostart(autostart, virtual_installed, hifi_installed));
    std::ifstream written(autostart.entry);
    const std::string text((std::istreambuf_iterator<char>(written)), {});
    EXPECT_EQ(text, cable_autostart_entry(autostart.setup_program).value());
  }
  ASSERT_TRUE(keep_cable_autostart(autostart, false, false));
  EXPECT_FALSE(fs::exists(autostart.entry));
  EXPECT_TRUE(fs::exists(autostart.entry.parent_path()));
  // Removing an entry that is already gone counts as success.
  EXPECT_TRUE(keep_cable_autostart(autostart, false, false));
}

}  // namespace
}  // namespace kelvra::app::store
