/*
 * Starts the launcher as a child process and watches it for a limited time to learn whether it
 * failed. A child that ends in time is reaped by wait_for_exit and judged by its status; one that
 * does not goes into running_, which mutex_ guards. Each launch and the destructor sweep that list
 * without blocking, so ended children do not pile up as zombies.
 */
#include "platform/linux/xdg_url_opener.h"

#include <cerrno>
#include <optional>

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/file_descriptor.h"
#include "platform/own_environment.h"
#include "platform/system_error_text.h"


namespace kelvra::platform {
namespace {

using Clock = std::chrono::steady_clock;

// The child's wait status once it has ended within `wait`; nothing while
// it still runs.
std::optional<int> wait_for_exit(pid_t pid, std::chrono::milliseconds wait) {
  // A fixed deadline keeps interrupted or early wakeups from stretching the total wait.
  const auto deadline = Clock::now() + wait;
  // A pidfd turns readable when the process ends, so poll() can sleep for the whole remaining
  // time. It only wakes the loop; waitpid() still collects the status.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  FileDescriptor owner(pidfd >= 0 ? pidfd : -1);
  while (true) {
    int status = 0;
    // Asked before the deadline is looked at, so even a wait of zero notices a child that has
    // already ended.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return std::nullopt;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    if (owner.valid()) {
      pollfd entry{owner.get(), POLLIN, 0};
      ::poll(&entry, 1, static_cast<int>(left.count()));
    } else {
      // Kernels before pidfd_open: look again shortly.
      ::poll(nullptr, 0, static_cast<int>(std::min<std::int64_t>(left.count(), 10)));
    }
  }
}

}  // namespace

XdgUrlOpener::XdgUrlOpener(std::string program, std::chrono::milliseconds wait)
    : program_(std::move(program)), wait_(wait) {}

XdgUrlOpener::~XdgUrlOpener() { reap_finished(); }

void XdgUrlOpener::reap_finished() {
  std::lock_guard lock(mutex_);
  // waitpid() returns 0 only while the child still runs. Its id and an error such as ECHILD both
  // drop the entry, as nothing is left to reap.
  std::erase_if(running_, [](pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) != 0;
  });
}

Status XdgUrlOpener::launch(std::string_view address) {
  reap_finished();
  const std::string argument(address);
  char* argv[] = {program_.data(), const_cast<char*>(argument.c_str()), nullptr};
  // The launcher and the browser it starts may live on long after us: they
  // get none of our sockets (the sign-in callback listener, provider
  // connections) nor any other descriptor above the standard three.
  posix_spawn_file_actions_t actions;
  if (int error = ::posix_spawn_file_actions_init(&actions); error != 0) {
    return fail(ErrorKind::Io, browser_open_failed, system_error_text("start " + program_, error));
  }
  // Descriptors from 3 upward are closed in the child only; ours stay open.
  int error = ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = 0;
  std::vector<char*> environment = foreign_program_environment();
  if (error == 0) error = ::posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv, environment.data());
  ::posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return fail(ErrorKind::Io, browser_open_failed, system_error_text("start " + program_, error));

  const auto status = wait_for_exit(pid, wait_);
  // No status means no verdict: the pid is kept for a later sweep and the launch reported as a
  // success.
  if (!status) {
    std::lock_guard lock(mutex_);
    running_.push_back(pid);
    return {};
  }
  if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return {};
  const std::string how = WIFEXITED(*status) ? "exit code: " + std::to_string(WEXITSTATUS(*status))
                                             : "signal: " + std::to_string(WTERMSIG(*status));
  return fail(ErrorKind::Io, browser_open_failed, program_ + " " + how);
}

}  // namespace kelvra::platform
