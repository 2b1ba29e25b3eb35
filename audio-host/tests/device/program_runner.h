#pragma once

// Processes for the capture program's tests: applications started outside
// the test's own process tree, and runs of the program with both output
// pipes read as they fill.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace kelvra::audio_host::test_programs {

using namespace std::chrono_literals;
constexpr auto deadline = 30s;

inline std::vector<char*> argv_of(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// A program started through an intermediate process that exits at once, so
// its parent is no longer this test (the capture program refuses targets in
// its parent's tree), as a user's application would be. It leads a process
// group of its own, and the whole group is killed when the object goes: a
// shell's background players end with it.
class DetachedProcess {
 public:
  explicit DetachedProcess(const std::vector<std::string>& arguments) {
    std::vector<char*> argv = argv_of(arguments);
    // The program's end of the pipe closes when it execs, so the end of the
    // reading below says the program runs (no window where its /proc entry
    // still shows this test's executable).
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return;
    const int quiet = open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t middle = fork();
    if (middle == 0) {
      setsid();
      const pid_t program = fork();
      if (program == 0) {
        setpgid(0, 0);
        dup2(quiet, STDIN_FILENO);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execve(argv[0], argv.data(), environ);
        _exit(127);
      }
      (void)!write(report[1], &program, sizeof program);
      _exit(0);
    }
    close(report[1]);
    close(quiet);
    if (middle > 0) {
      waitpid(middle, nullptr, 0);
      if (read(report[0], &pid_, sizeof pid_) != sizeof pid_) pid_ = -1;
      char end_of_report;
      while (read(report[0], &end_of_report, 1) > 0) {
      }
    }
    close(report[0]);
  }
  ~DetachedProcess() { stop(); }
  DetachedProcess(const DetachedProcess&) = delete;
  DetachedProcess& operator=(const DetachedProcess&) = delete;

  pid_t pid() const { return pid_; }
  void stop() {
    if (pid_ > 0) kill(-pid_, SIGKILL);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// One run of a program, a child of this test, with standard output and
// standard error piped. It leads a process group of its own, killed whole
// when the object goes while the program has not been waited for.
class ProgramRun {
 public:
  explicit ProgramRun(const std::vector<std::string>& arguments) {
    std::vector<char*> argv = argv_of(arguments);
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      execve(argv[0], argv.data(), environ);
      _exit(127);
    }
    // Also here: the destructor may come before the child has run.
    if (pid_ > 0) setpgid(pid_, pid_);
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
    if (pid_ > 0) pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  }
  ~ProgramRun() {
    if (!exit_code_ && pid_ > 0) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {out_, err_, pidfd_}) {
      if (fd >= 0) close(fd);
    }
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  pid_t pid() const { return pid_; }

  void signal(int number) {
    if (!exit_code_) kill(pid_, number);
  }

  // Reads until standard output has `bytes` bytes in all, the output ends or
  // the deadline passes; returns what it holds.
  const std::string& read_output(std::size_t bytes) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (out_ >= 0 && out_text_.size() < bytes && std::chrono::steady_clock::now() < end) pump(100);
    return out_text_;
  }

  // Reads until standard error holds `text`; false at the deadline or when
  // the program ended without writing it.
  bool wait_for_error_text(const std::string& text) {
    return wait_for_errors([&text](const std::string& errors) { return errors.find(text) != std::string::npos; });
  }
  // Reads until `done(standard error so far)` holds, with the same ends.
  template <class Done>
  bool wait_for_errors(Done done) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done(err_text_)) {
      if (err_ < 0 || std::chrono::steady_clock::now() > end) return false;
      pump(100);
    }
    return true;
  }

  void close_output() {
    if (out_ >= 0) close(out_);
    out_ = -1;
  }

  // The exit code once the program ended (-1 for a signal), nothing when it
  // is still running at the deadline.
  std::optional<int> wait_for_exit() {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!exit_code_ && std::chrono::steady_clock::now() < end) {
      pollfd exited{pidfd_, POLLIN, 0};
      if (poll(&exited, 1, 0) > 0) {
        while (out_ >= 0 || err_ >= 0) pump(100);
        int status = 0;
        waitpid(pid_, &status, 0);
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      } else {
        pump(100);
      }
    }
    return exit_code_;
  }

  const std::string& output() const { return out_text_; }
  const std::string& errors() const { return err_text_; }
  std::vector<std::string> error_lines() const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = err_text_.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(err_text_.substr(start, end - start));
    }
    return lines;
  }

 private:
  // Waits up to `timeout_ms` for either pipe and takes what is there.
  void pump(int timeout_ms) {
    pollfd fds[3] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
    if (poll(fds, 3, timeout_ms) <= 0) return;
    int* ends[2] = {&out_, &err_};
    std::string* texts[2] = {&out_text_, &err_text_};
    for (int i = 0; i < 2; ++i) {
      if (*ends[i] < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t count = read(*ends[i], buffer, sizeof buffer);
      if (count > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(count));
      } else {
        close(*ends[i]);
        *ends[i] = -1;
      }
    }
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  int pidfd_ = -1;
  std::optional<int> exit_code_;
  std::string out_text_;
  std::string err_text_;
};

}  // namespace kelvra::audio_host::test_programs
