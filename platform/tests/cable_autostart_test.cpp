/*
 * Tests the text of the login autostart entry, where the entry is placed, and the keeper that
 * writes, updates or removes it on disk. The text and path tests use tables and a fake
 * environment. The keeper tests work in a temporary folder and compare the file with what
 * cable_autostart_entry builds, so the exact wording of an entry is checked in the first test
 * alone.
 */
#include "platform/linux/cable_autostart.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"

namespace kelvra::platform {
namespace {

namespace fs = std::filesystem;

// Gives the first line that starts with `key`, without its newline, or an empty string when there
// is none; a carriage return would stay on the line.
std::string line_of(const std::string& entry, std::string_view key) {
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(key)) return line;
  }
  return {};
}

std::string read_text(const fs::path& path) {
  std::ifstream file(path);
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

TEST(CableAutostart, TheEntrysCommandQuotesThePathAsTheDesktopFormatAsks) {
  struct Row {
    const char* path;
    const char* exec;
    const char* try_exec;
  };
  // The Exec path is escaped twice, for the quoted argument and then for the string value, so $
  // becomes \\$ and one backslash becomes four, while % is doubled. TryExec is a plain string
  // value, where of these characters only the backslash doubles.
  const Row rows[] = {
      {"/usr/libexec/kelvra/kelvra-driver-setup", R"(Exec="/usr/libexec/kelvra/kelvra-driver-setup" --at-login)",
       "TryExec=/usr/libexec/kelvra/kelvra-driver-setup"},
      {"/home/a b/My $HOME/50%/`x`/\"q\"/back\\slash/kelvra-driver-setup",
       R"(Exec="/home/a b/My \\$HOME/50%%/\\`x\\`/\\"q\\"/back\\\\slash/kelvra-driver-setup" --at-login)",
       R"(TryExec=/home/a b/My $HOME/50%/`x`/"q"/back\\slash/kelvra-driver-setup)"},
  };
  for (const Row& row : rows) {
    auto entry = cable_autostart_entry(row.path);
    ASSERT_TRUE(entry) << row.path;
    EXPECT_EQ(line_of(*entry, "Exec="), row.exec);
    EXPECT_EQ(line_of(*entry, "TryExec="), row.try_exec);
    EXPECT_TRUE(entry->starts_with("[Desktop Entry]\nType=Application\n"));
    EXPECT_NE(entry->find("\nNoDisplay=true\n"), std::string::npos);
  }
  EXPECT_FALSE(cable_autostart_entry("relative/kelvra-driver-setup"));
  EXPECT_FALSE(cable_autostart_entry("/opt/new\nline/kelvra-driver-setup"));
}

TEST(CableAutostart, TheEntryLivesInTheConfigFolderElseInHomes) {
  EXPECT_EQ(cable_autostart_entry_path(FakeEnvironment{{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/u"}}),
            fs::path("/cfg/autostart/kelvra-cables.desktop"));
  // A relative XDG_CONFIG_HOME is passed over for HOME; a relative HOME leaves no path at all.
  EXPECT_EQ(cable_autostart_entry_path(FakeEnvironment{{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/u"}}),
            fs::path("/home/u/.config/autostart/kelvra-cables.desktop"));
  EXPECT_EQ(cable_autostart_entry_path(FakeEnvironment{{"HOME", "home/u"}}), std::nullopt);
  EXPECT_EQ(cable_autostart_entry_path(FakeEnvironment{}), std::nullopt);
}

TEST(CableAutostart, WrittenWhileACableIsFlaggedAndRemovedWithTheFlags) {
  kelvra::testing::TemporaryFolder folder;
  // The entry's folders do not exist yet, so the first pass has to create them.
  const CableAutostart autostart{.entry = folder.path() / "config/autostart/kelvra-cables.desktop",
                                 .setup_program = "/opt/kelvra/libexec/kelvra/kelvra-driver-setup"};
  for (const auto& [virtual_installed, hifi_installed] : {std::pair{true, false}, {false, true}, {true, true}}) {
    ASSERT_TRUE(keep_cable_autostart(autostart, virtual_installed, hifi_installed));
    EXPECT_EQ(read_text(autostart.entry), value_of(cable_autostart_entry(autostart.setup_program)));
  }
  // With both flags off the file goes but its folder stays, and a second pass with nothing to
  // remove still succeeds.
  ASSERT_TRUE(keep_cable_autostart(autostart, false, false));
  EXPECT_FALSE(fs::exists(autostart.entry));
  EXPECT_TRUE(fs::exists(autostart.entry.parent_path()));
  EXPECT_TRUE(keep_cable_autostart(autostart, false, false));
}

// How a desktop's "Startup applications" panel turns an entry off; the
// user's choice survives every keeper pass, and only the program path
// follows a moved install.
TEST(CableAutostart, AnEntryTheUserTurnedOffKeepsAllButItsProgram) {
  kelvra::testing::TemporaryFolder folder;
  const CableAutostart autostart{.entry = folder.path() / "autostart/kelvra-cables.desktop",
                                 .setup_program = "/opt/new/kelvra-driver-setup"};
  const std::string old_program = "/opt/old/kelvra-driver-setup";
  const std::string ours = value_of(cable_autostart_entry(old_program));
  struct Row {
    std::string text;
    bool kept;
  };
  // An entry counts as turned off when the exact key stands inside the [Desktop Entry] group: a
  // localized key, another group or a line before the first group does not count, and the file is
  // then rewritten whole.
  const Row rows[] = {
      {ours + "Hidden=true\n", true},
      {ours + "X-GNOME-Autostart-enabled=false\n", true},
      {ours + "Hidden = true\r\nX-Other=1", true},
      {"# edited by hand\n[Desktop Entry]\nExec=old --at-login\nHidden=true\n", true},
      {ours + "Hidden=false\nX-GNOME-Autostart-enabled=true\n", false},
      {ours + "Hidden[de]=true\n", false},
      {ours + "[Desktop Action off]\nHidden=true\n", false},
      {"Hidden=true\n" + ours, false},
  };
  fs::create_directories(autostart.entry.parent_path());
  const std::string exec = line_of(value_of(cable_autostart_entry(autostart.setup_program)), "Exec=");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the keeper reads it.
    std::ofstream(autostart.entry, std::ios::binary | std::ios::trunc) << row.text;
    ASSERT_TRUE(keep_cable_autostart(autostart, true, false));
    const std::string after = read_text(autostart.entry);
    if (!row.kept) {
      EXPECT_EQ(after, value_of(cable_autostart_entry(autostart.setup_program)));
      continue;
    }
    EXPECT_EQ(line_of(after, "Exec"), exec);
    std::string expected = row.text;
    // Both old lines are taken from row.text before any replacement. The hand-edited row has no
    // TryExec line; without the test for an empty `from`, find would match at 0 and put one in
    // front.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{line_of(row.text, "Exec="), exec},
                                   {line_of(row.text, "TryExec="), "TryExec=/opt/new/kelvra-driver-setup"}}) {
      if (const auto at = expected.find(from); !from.empty() && at != std::string::npos) expected.replace(at, from.size(), to);
    }
    EXPECT_EQ(after, expected);
    // A further pass with other flags must change nothing, as the program path is already current.
    ASSERT_TRUE(keep_cable_autostart(autostart, true, true));
    EXPECT_EQ(read_text(autostart.entry), expected);
  }
}

}  // namespace
}  // namespace kelvra::platform
