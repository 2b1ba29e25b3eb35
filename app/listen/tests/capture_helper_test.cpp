/*
 * Checks how a started capture program is taken into a CaptureHelperSlot and how it is collected
 * again. The tests write a script, spawn the fake through start and hand the pid to
 * keep_started_helper, which refuses a process that has already ended. A kept child leaves the
 * slot through reap_capture_helper, which kills it, or reap_ended_capture_helper, which collects
 * it only once it has ended. The captured log shows that a kept child gets one reaped line.
 */
#include "app/listen/capture_helper_slot.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/listen/tests/listen_waits.h"
#include "base/log.h"
#include "testing/temporary_folder.h"
#include "platform/child_process.h"

namespace kelvra::app::listen {
namespace {

using testing::process_running;
using testing::wait_until;

// The fake capture program run directly, through a link of the test's own.
class CaptureHelperChild : public ::testing::Test {
 protected:
  CaptureHelperChild() { std::filesystem::create_symlink(KELVRA_FAKE_CAPTURE, program); }

  // The script is written before the spawn, so it is complete when the child looks for it. A
  // failed spawn is recorded as a test failure and gives -1.
  int start(const std::string& script) {
    std::ofstream(program.string() + ".script") << script << '\n';
    auto child = platform::spawn_piped_child(program, {}, "fake");
    EXPECT_TRUE(child.ok()) << child.error().user_text;
    return child.ok() ? child->pid : -1;
  }

  kelvra::testing::TemporaryFolder folder;
  // Built from folder, so it has to stay declared after it.
  std::filesystem::path program = folder.path() / "helper";
  log::Capture log;
};

TEST_F(CaptureHelperChild, AProgramAlreadyEndedIsReportedWithItsExitStatus) {
  struct Case {
    const char* script;
    const char* text;
  };
  for (const Case& c : {Case{"exit 3", "capture helper exited during startup: exit code: 3"},
                        Case{"signal 15", "capture helper exited during startup: signal: 15"}}) {
    const int pid = start(c.script);
    // Without this wait the child could still be running and would be kept instead of refused. It
    // is not collected yet: keep_started_helper still gets its exit status.
    ASSERT_TRUE(wait_until([&] { return !process_running(pid); })) << c.script;
    CaptureHelperSlot slot;
    const Status kept = keep_started_helper(slot, pid);
    ASSERT_FALSE(kept.ok()) << c.script;
    EXPECT_EQ(kept.error().user_text, c.text);
    EXPECT_FALSE(slot.child);
  }
  EXPECT_TRUE(log.matching(log::Stream::Err, "KELVRA_TAP_CHILD").empty());
}

TEST_F(CaptureHelperChild, ARunningProgramIsKeptAndReapedWithALine) {
  const int pid = start("hold");
  CaptureHelperSlot slot;
  ASSERT_TRUE(keep_started_helper(slot, pid).ok());
  EXPECT_EQ(slot.child, pid);
  // Taken before the reap, because the slot holds another flag afterwards: the old one is set, the
  // new one is clear.
  const auto first_stop = slot.stop;
  reap_capture_helper(slot);
  EXPECT_FALSE(slot.child);
  EXPECT_TRUE(first_stop->load());
  EXPECT_FALSE(slot.stop->load());
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_TAP_CHILD"),
            std::vector<std::string>{fmt::format("KELVRA_TAP_CHILD reaped pid={} status=signal: 9", pid)});
  // The slot is empty now, so a second reap adds no line.
  reap_capture_helper(slot);
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_TAP_CHILD").size(), 1u);
}

TEST_F(CaptureHelperChild, AProgramThatEndsOnItsOwnIsReapedOnceWithoutBeingKilled) {
  const std::filesystem::path go = folder.path() / "go";
  const int pid = start("await " + go.string() + "\nexit 4");
  CaptureHelperSlot slot;
  ASSERT_TRUE(keep_started_helper(slot, pid).ok());
  EXPECT_FALSE(reap_ended_capture_helper(slot));
  EXPECT_EQ(slot.child, pid);

  std::ofstream(go.string()) << "\n";
  ASSERT_TRUE(wait_until([&] { return reap_ended_capture_helper(slot); }));
  EXPECT_FALSE(slot.child);
  EXPECT_FALSE(process_running(pid));
  // Nothing is left to kill. The single line says exit code 4, not signal 9, so the child ended by
  // its own script.
  reap_capture_helper(slot);
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_TAP_CHILD"),
            std::vector<std::string>{fmt::format("KELVRA_TAP_CHILD reaped pid={} status=exit code: 4", pid)});
}

}  // namespace
}  // namespace kelvra::app::listen
