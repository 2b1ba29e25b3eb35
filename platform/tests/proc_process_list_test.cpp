/*
 * Checks the process list against real processes: the test itself, found in a snapshot, and a
 * spawned sleeper whose identity is read twice, then watched through its death. The sleeper is
 * killed first and reaped later, and that order decides what can be asked about its id.
 */
#include "platform/linux/proc_process_list.h"
#include "testing/result_assertions.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace kelvra::platform {
namespace {

using namespace std::chrono_literals;

template <class Condition>
bool eventually(Condition condition) {
  // The steady clock keeps the 20 second bound independent of changes to the system time.
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

// The arguments are writable arrays because posix_spawn takes char* const[], which string literals
// do not convert to.
pid_t spawn_sleeper() {
  char program[] = "/bin/sleep";
  char seconds[] = "60";
  char* argv[] = {program, seconds, nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);
  return pid;
}

TEST(ProcProcessList, SnapshotHoldsThisProcessWithItsParent) {
  ProcProcessList processes;
  auto snapshot = processes.snapshot();
  ASSERT_TRUE(snapshot) << snapshot.error().user_text;
  auto self = std::find_if(snapshot->begin(), snapshot->end(),
                           [&](const ProcessEntry& entry) { return entry.pid == processes.current_pid(); });
  ASSERT_NE(self, snapshot->end());
  EXPECT_EQ(self->parent_pid, static_cast<std::uint32_t>(getppid()));
  EXPECT_EQ(processes.current_pid(), static_cast<std::uint32_t>(getpid()));
}

TEST(ProcProcessList, IdentityIsStableAndWatchesTheProcess) {
  ProcProcessList processes;
  const pid_t child = spawn_sleeper();
  ASSERT_GT(child, 0);
  auto first = processes.read_identity(static_cast<std::uint32_t>(child));
  ASSERT_TRUE(first) << first.error().user_text;
  auto second = processes.read_identity(static_cast<std::uint32_t>(child));
  ASSERT_TRUE(second) << second.error().user_text;
  // /bin/sleep may itself be a link, so the expected path is resolved before comparing.
  EXPECT_EQ(first->exe, std::filesystem::canonical("/bin/sleep").string());
  EXPECT_GT(first->start_time, 0u);
  EXPECT_EQ(first->start_time, second->start_time);
  EXPECT_FALSE(first->watch->has_exited());

  // Until waitpid below, the killed child is a zombie that keeps its id, so the watch must report
  // the exit without anyone reaping it.
  kill(child, SIGKILL);
  EXPECT_TRUE(eventually([&] { return first->watch->has_exited(); }));
  waitpid(child, nullptr, 0);
  // The id is free now: no identity, whatever the name of the failure.
  auto gone = processes.read_identity(static_cast<std::uint32_t>(child));
  // The kernel may already have given the id to a new process, so a successful read is accepted
  // too.
  if (!gone) {
    EXPECT_EQ(error_of(gone).user_text, "open process: No such process (3)");
  }
}

}  // namespace
}  // namespace kelvra::platform
