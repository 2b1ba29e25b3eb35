#pragma once

// A private Xvfb on a display number it picks itself (-displayfd), stopped
// by its process id, and ended with the process that started it however
// that ends (a crash, a sanitizer's halt): a server left running would keep
// ctest waiting on the output it holds.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace kelvra::ui::display_testing {

class PrivateXvfb {
 public:
  // `screen` as Xvfb takes it: "1024x768x24".
  explicit PrivateXvfb(const std::string& screen) {
    int report[2];
    if (pipe(report) != 0) return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
      close(report[0]);
      close(report[1]);
      return;
    }
    if (pid_ == 0) {
      if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
      close(report[0]);
      const std::string fd = std::to_string(report[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(report[1]);
    std::string number;
    char c = 0;
    while (read(report[0], &c, 1) == 1 && c != '\n') number += c;
    close(report[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~PrivateXvfb() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  PrivateXvfb(const PrivateXvfb&) = delete;
  PrivateXvfb& operator=(const PrivateXvfb&) = delete;

  // ":N", empty when the server did not start.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

}  // namespace kelvra::ui::display_testing
