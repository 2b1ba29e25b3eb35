/*
 * Starts programs with posix_spawn, connects their output to pipes where asked, and collects how
 * they ended. A caller can get the read ends of both output streams, get just the pid with the
 * streams left as they are, or have the call run to the child's end and keep its error output.
 * Whoever receives a pid must wait for it, and successfully only once, since the system may then
 * give the number to another process. Wait statuses travel in their raw form and are turned into
 * words separately.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/own_environment.h"
#include "platform/system_error_text.h"

extern char** environ;

namespace kelvra::platform {
namespace {

// Ties the destroy call to the scope, so the early returns after a failed step release the actions
// too. It cannot be copied because two owners would destroy the same actions twice.
struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
};

// The first descriptor is the read end, the second the write end. Close-on-exec is set as the pipe
// is made, so a program started by another thread at that moment cannot inherit a write end and
// hold off the reader's end of file.
Result<std::pair<std::unique_ptr<FileDescriptor>, std::unique_ptr<FileDescriptor>>> make_pipe(
    std::string_view context) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return fail(ErrorKind::Io, system_error_text(context, errno));
  return std::pair{std::make_unique<FileDescriptor>(ends[0]), std::make_unique<FileDescriptor>(ends[1])};
}

// The program's path, then the arguments, then the closing null; the
// pointers stay valid while both inputs live.
std::vector<char*> argument_vector(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  // posix_spawn wants pointers to non-const characters but does not change the strings, which is
  // what makes the casts acceptable.
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

Result<PipedChild> spawn_piped_child(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                     std::string_view context) {
  auto output = make_pipe(context);
  if (!output) return fail(output.error());
  auto error = make_pipe(context);
  if (!error) return fail(error.error());

  SpawnActions spawn;
  // dup2 leaves the copies without close-on-exec; everything else above the
  // three standard descriptors is closed, whoever opened it.
  if (int failed = posix_spawn_file_actions_adddup2(&spawn.actions, output->second->get(), STDOUT_FILENO);
      failed != 0) {
    return fail(ErrorKind::Io, system_error_text(context, failed));
  }
  if (int failed = posix_spawn_file_actions_adddup2(&spawn.actions, error->second->get(), STDERR_FILENO);
      failed != 0) {
    return fail(ErrorKind::Io, system_error_text(context, failed));
  }
  // This action has to be added last: they run in the order they were added, and closing from
  // descriptor 3 up any earlier would take the pipe ends away before dup2 copied them.
  if (int failed = posix_spawn_file_actions_addclosefrom_np(&spawn.actions, STDERR_FILENO + 1); failed != 0) {
    return fail(ErrorKind::Io, system_error_text(context, failed));
  }

  const std::string path = program.string();
  std::vector<char*> argv = argument_vector(path, arguments);
  pid_t pid = 0;
  // The path is used as given, without a search on PATH, and the child gets this process's own
  // environment. The error number is the return value, not errno.
  if (int failed = posix_spawn(&pid, path.c_str(), &spawn.actions, nullptr, argv.data(), environ); failed != 0) {
    return fail(ErrorKind::Io, system_error_text(context, failed));
  }
  // Our copies of the write ends go, so the reads end when the child's do.
  output->second.reset();
  error->second.reset();
  return PipedChild{pid, std::move(output->first), std::move(error->first)};
}

namespace {

// Starts `program` (looked up on PATH) with `spawn`'s actions and every
// descriptor above the standard three closed. A failure's detail is the
// bare error number.
Result<int> spawn_closing_the_rest(SpawnActions& spawn, const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments, std::string_view context) {
  const auto refused = [&](int number) {
    return fail(ErrorKind::Refused, system_error_text(context, number), std::to_string(number));
  };
  if (int failed = posix_spawn_file_actions_addclosefrom_np(&spawn.actions, STDERR_FILENO + 1); failed != 0) {
    return refused(failed);
  }
  const std::string path = program.string();
  std::vector<char*> argv = argument_vector(path, arguments);
  pid_t pid = 0;
  std::vector<char*> environment = foreign_program_environment();
  // PATH is searched only for a name without a slash; one with a slash is used as a path.
  if (int failed = posix_spawnp(&pid, path.c_str(), &spawn.actions, nullptr, argv.data(), environment.data());
      failed != 0) {
    return refused(failed);
  }
  return static_cast<int>(pid);
}

}  // namespace

Result<int> spawn_child(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                        std::string_view context) {
  SpawnActions spawn;
  return spawn_closing_the_rest(spawn, program, arguments, context);
}

// Reads to the end of the pipe before waiting for the child. The other order could hang: a child
// that fills the pipe blocks in its write and never exits. The end comes only when every copy of
// the write end is closed, including any passed on to the child's own children.
Result<FinishedChild> run_child_keeping_errors(const std::filesystem::path& program,
                                               const std::vector<std::string>& arguments, std::string_view context) {
  const auto refused = [&](int number) {
    return fail(ErrorKind::Refused, system_error_text(context, number), std::to_string(number));
  };
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return refused(errno);
  FileDescriptor reading(ends[0]);
  auto writing = std::make_unique<FileDescriptor>(ends[1]);
  SpawnActions spawn;
  if (int failed = posix_spawn_file_actions_adddup2(&spawn.actions, writing->get(), STDERR_FILENO); failed != 0) {
    return refused(failed);
  }
  auto pid = spawn_closing_the_rest(spawn, program, arguments, context);
  if (!pid) return fail(ErrorKind::Refused, std::move(pid.error().user_text), std::move(pid.error().detail));
  // While this process held a write end itself, read would never report the end.
  writing.reset();

  constexpr std::size_t kept_bytes = 64 * 1024;
  FinishedChild finished;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(reading.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // A read error stops the loop just as the end of the pipe does; the child is still waited for
    // below.
    if (got <= 0) break;
    // Passed on as it comes: a terminal still shows it.
    for (ssize_t written = 0; written < got;) {
      const ssize_t step = ::write(STDERR_FILENO, buffer + written, static_cast<std::size_t>(got - written));
      if (step < 0 && errno == EINTR) continue;
      // Giving up here drops only the rest of this chunk from our stderr; the whole chunk is still
      // kept in the result.
      if (step <= 0) break;
      written += step;
    }
    finished.standard_error.append(buffer, static_cast<std::size_t>(got));
    if (finished.standard_error.size() > kept_bytes) {
      // Only the newest 65,536 bytes stay: 65,000 held plus 4,096 new make 69,096, so the oldest
      // 3,560 go.
      finished.standard_error.erase(0, finished.standard_error.size() - kept_bytes);
    }
  }
  auto status = wait_child(*pid);
  if (!status) return fail(std::move(status.error()));
  finished.wait_status = *status;
  return finished;
}

// Blocks until the child ends and returns the raw status, not the exit code: on Linux an exit with
// 3 comes back as 768. A signal that interrupts the wait only restarts it.
Result<int> wait_child(int pid) {
  int status = 0;
  pid_t ended = 0;
  do {
    ended = waitpid(pid, &status, 0);
  } while (ended < 0 && errno == EINTR);
  if (ended < 0) return fail(ErrorKind::Io, system_error_text("waitpid", errno));
  return status;
}

std::string exit_status_text(int wait_status) {
  if (WIFSIGNALED(wait_status)) return "signal: " + std::to_string(WTERMSIG(wait_status));
  // Without WUNTRACED, waitpid does not report stopped children, so a status that is not a
  // signal's is a normal exit.
  return "exit code: " + std::to_string(WEXITSTATUS(wait_status));
}

// An empty optional means the child still runs. A status means it has been reaped, so the pid must
// not be polled or waited for again.
Result<std::optional<int>> poll_child_exit(int pid) {
  int status = 0;
  pid_t ended = 0;
  do {
    ended = waitpid(pid, &status, WNOHANG);
  } while (ended < 0 && errno == EINTR);
  if (ended < 0) return fail(ErrorKind::Io, system_error_text("waitpid", errno));
  if (ended == 0) return std::optional<int>();
  return std::optional<int>(status);
}

// The pid must not have been waited for yet, or the signal could reach an unrelated process. A
// child that ended just before the signal remains a zombie, so the wait still returns its own
// status.
Result<int> kill_and_wait_child(int pid) {
  (void)kill(pid, SIGKILL);
  return wait_child(pid);
}

}  // namespace kelvra::platform
