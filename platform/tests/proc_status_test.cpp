/*
 * Checks how the NSpid line is read from a process status text, with small fixed texts and then
 * with the live file of the test process.
 */
#include "platform/linux/proc_status.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kelvra::platform::linux_proc {
namespace {

TEST(ParseNamespacePids, ReadsTheNSpidLine) {
  struct Case {
    const char* text;
    std::vector<std::uint32_t> pids;
  };
  // One bad number empties the result, and the key counts only at the start of a line, so XNSpid
  // does not match.
  const Case table[] = {
      {"Name:\tpaplay\nPid:\t4242\nNSpid:\t4242\t2\nNSpgid:\t4242\t2\n", {4242, 2}},
      {"NSpid:\t77\n", {77}},
      {"NSpid:\t5\t3\t1", {5, 3, 1}},
      {"Name:\tx\n", {}},
      {"NSpid:\t\n", {}},
      {"NSpid:\t12x\n", {}},
      {"NSpid:\t0\n", {}},
      {"NSpid:\t99999999999\n", {}},
      {"XNSpid:\t4\n", {}},
      {"", {}},
  };
  for (const Case& row : table) EXPECT_EQ(parse_namespace_pids(row.text), row.pids) << row.text;
}

TEST(ParseNamespacePids, ReadsThisProcessAsTheKernelWritesIt) {
  std::ifstream file("/proc/self/status");
  std::stringstream text;
  text << file.rdbuf();
  const std::vector<std::uint32_t> pids = parse_namespace_pids(text.str());
  ASSERT_FALSE(pids.empty());
  // The first id equals getpid() when /proc is mounted for the test's own pid namespace.
  EXPECT_EQ(pids.front(), static_cast<std::uint32_t>(getpid()));
}

}  // namespace
}  // namespace kelvra::platform::linux_proc
