/*
 * Pins down when a capture target and an excluded parent are accepted against a snapshot of the
 * process tree, and with which exact text they are refused. A tree here maps a PID to its parent's
 * PID, so the cases run on made-up processes and read nothing from the system. The table test
 * covers the whole decision; the two smaller tests cover walking the parent links and building the
 * map from a list of entries.
 */
#include "audio-host/process_tree.h"

#include <gtest/gtest.h>

namespace kelvra::audio_host {
namespace {

// 1 <- 10 (shell) <- 20 (the main program) <- 30 (this program)
//                                          <- 21 (a child of the main program)
// 1 <- 40 (an application) <- 41 (its helper)
const ProcessTree tree = {{1, 0}, {10, 1}, {20, 10}, {30, 20}, {21, 20}, {40, 1}, {41, 40}};
// These two must stay parent and child in the tree above: 30 has 20 as its parent, which is what
// makes the pair acceptable.
constexpr std::uint32_t own_pid = 30;
constexpr std::uint32_t parent = 20;

CaptureTarget process(std::uint32_t pid) { return ProcessTarget{pid, "/usr/bin/app", 1}; }

TEST(CheckProcessTree, AcceptsOrRefusesTargetsAndParents) {
  struct Case {
    const char* name;
    CaptureTarget target;
    std::uint32_t excluded;
    std::uint32_t own;
    ProcessTree tree;
    const char* refusal;  // null: accepted
  };
  // 30 still points to 20, but 20 has no entry of its own, so the refusal is for the missing
  // process and not for a wrong parent.
  ProcessTree parent_gone = tree;
  parent_gone.erase(parent);
  // From 30 the links run 20, 50, 51, 50 and so on without an end. Target 40 lies outside that
  // loop, so only this program's own ancestry can cause the refusal.
  ProcessTree cycle = {{30, 20}, {20, 50}, {50, 51}, {51, 50}, {40, 1}};
  const Case cases[] = {
      {"system", SystemTarget{}, parent, own_pid, tree, nullptr},
      {"an unrelated application", process(40), parent, own_pid, tree, nullptr},
      {"its helper", process(41), parent, own_pid, tree, nullptr},
      {"another parent", SystemTarget{}, 10, own_pid, tree, "excluded PID must be the helper's parent application"},
      {"not in the snapshot", SystemTarget{}, parent, 99, tree, "excluded PID must be the helper's parent application"},
      {"parent gone", SystemTarget{}, parent, own_pid, parent_gone, "parent process is no longer present"},
      {"target gone", process(77), parent, own_pid, tree, "selected process is no longer present"},
      {"the main program", process(20), parent, own_pid, tree,
       "selected process tree includes the translator or belongs to it"},
      {"a child of it", process(21), parent, own_pid, tree,
       "selected process tree includes the translator or belongs to it"},
      {"this program", process(30), parent, own_pid, tree,
       "selected process tree includes the translator or belongs to it"},
      {"the shell above it", process(10), parent, own_pid, tree,
       "selected process tree includes the translator or belongs to it"},
      {"a cycle above the parent", process(40), parent, own_pid, cycle, "cyclic process ancestry"},
  };
  for (const Case& c : cases) {
    auto checked = check_process_tree(c.target, c.excluded, c.own, c.tree);
    if (!c.refusal) {
      // The streamed operands are evaluated only when the expectation fails, so error() is not
      // called on an accepted result.
      EXPECT_TRUE(checked) << c.name << ": " << checked.error().user_text;
    } else {
      // ASSERT leaves the test here if a case was accepted, because the next line needs a result
      // that holds an error.
      ASSERT_FALSE(checked) << c.name;
      EXPECT_EQ(checked.error().user_text, c.refusal) << c.name;
    }
  }
}

TEST(IsAncestorOrSelf, WalksParentLinks) {
  // The ancestor sought comes first, then the process the walk starts from. 41 reaches 1 by way of
  // 40, while 30 climbs 20, 10 and 1 without meeting 40.
  EXPECT_TRUE(*is_ancestor_or_self(tree, 20, 20));
  EXPECT_TRUE(*is_ancestor_or_self(tree, 1, 41));
  EXPECT_FALSE(*is_ancestor_or_self(tree, 40, 30));
  EXPECT_FALSE(*is_ancestor_or_self(tree, 40, 99));  // unknown start
  EXPECT_FALSE(*is_ancestor_or_self(tree, 40, 0));
  const ProcessTree self_parent = {{5, 5}};
  // 6 is not in the tree, so the walk cannot end in a match and has to meet the link from 5 to
  // itself.
  auto cyclic = is_ancestor_or_self(self_parent, 6, 5);
  ASSERT_FALSE(cyclic);
  EXPECT_EQ(cyclic.error().user_text, "cyclic process ancestry");
}

TEST(MakeProcessTree, LaterEntryWins) {
  const auto made = make_process_tree({{5, 1}, {6, 5}, {5, 2}});
  EXPECT_EQ(made, (ProcessTree{{5, 2}, {6, 5}}));
}

}  // namespace
}  // namespace kelvra::audio_host
