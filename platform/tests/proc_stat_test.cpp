/*
 * Runs the stat parser over built lines, first ones it must accept with exact parent and start
 * values, then ones it must refuse whole. A shared builder supplies complete lines, so a case
 * varies only the part it is about.
 */
#include "platform/linux/proc_stat.h"

#include <gtest/gtest.h>

namespace kelvra::platform::linux_proc {
namespace {

// Puts the parent in field 4 and the start time in field 22, counting the name in parentheses as
// field 2. The name goes in unescaped, as the kernel writes it: "a) S 1 (b c" yields "42 (a) S 1
// (b c) S 17 ...", where stopping at the first closing parenthesis would give parent 1 instead of
// 17.
std::string stat_line(std::string_view command, std::string_view parent = "17", std::string_view start = "123456") {
  std::string line = "42 (" + std::string(command) + ") S " + std::string(parent) + " 42 42 0 -1 4194560 100 0 0 0 ";
  line += "1 2 0 0 20 0 1 0 " + std::string(start) + " 1000 200 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 0 17 3 0 0\n";
  return line;
}

TEST(ParseProcStat, ReadsParentAndStartTime) {
  struct Case {
    const char* name;
    std::string text;
    std::uint32_t parent;
    std::uint64_t start;
  };
  const Case cases[] = {
      {"plain", stat_line("bash"), 17, 123456},
      {"blanks and parentheses in the name", stat_line("a) S 1 (b c"), 17, 123456},
      {"largest values", stat_line("x", "4294967295", "18446744073709551615"), 4294967295u, 18446744073709551615ull},
      {"no line end", stat_line("x").substr(0, stat_line("x").size() - 1), 17, 123456},
  };
  for (const Case& c : cases) {
    auto stat = parse_proc_stat(c.text);
    ASSERT_TRUE(stat) << c.name;
    EXPECT_EQ(stat->parent_pid, c.parent) << c.name;
    EXPECT_EQ(stat->start_time, c.start) << c.name;
  }
}

TEST(ParseProcStat, RefusesOtherShapes) {
  // 4294967296 is one more than 32 bits hold and must not wrap to 0.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"no command", "42 S 17 42"},
      {"too few fields", "42 (x) S 17 42 42"},
      {"parent not a number", stat_line("x", "-1")},
      {"parent too wide", stat_line("x", "4294967296")},
      {"start not a number", stat_line("x", "17", "12a")},
      {"two blanks", "42 (x)  S 17"},
  };
  for (const auto& [name, text] : cases) EXPECT_FALSE(parse_proc_stat(text)) << name;
}

}  // namespace
}  // namespace kelvra::platform::linux_proc
