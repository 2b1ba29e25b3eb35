#pragma once

// A private Xvfb on a display number it picks itself (-displayfd), stopped
// by its process id, and ended with the process that started it however
// that ends (a crash, a sanitizer's halt): a server left running would keep
// ctest waiting on the output it holds.
//
// The number Xvfb reports is not proof that a client gets in: a server of
// another test that held the number a moment before can still hold one of
// its sockets, and a client reaches that one until it goes. So the display
// counts only once a client connected to it reached this server (its peer
// is our Xvfb's process; a short retry), and a server that keeps refusing
// or is not the one reached is replaced by another.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <string>
#include <thread>

namespace kelvra::ui::display_testing {

class PrivateXvfb {
 public:
  // `screen` as Xvfb takes it: "1024x768x24".
  explicit PrivateXvfb(const std::string& screen) {
    for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt) {
      const std::string number = start(screen);
      if (number.empty()) {
        stop();
        continue;
      }
      if (accepts_clients(":" + number)) {
        display_ = ":" + number;
      } else {
        stop();
      }
    }
  }
  ~PrivateXvfb() { stop(); }
  PrivateXvfb(const PrivateXvfb&) = delete;
  PrivateXvfb& operator=(const PrivateXvfb&) = delete;

  // ":N", empty when no server started that a client could reach.
  const std::string& display() const { return display_; }

 private:
  // The display number the server reports once it listens; empty when it
  // did not start.
  std::string start(const std::string& screen) {
    int report[2];
    if (pipe(report) != 0) return {};
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
      close(report[0]);
      close(report[1]);
      return {};
    }
    if (pid_ == 0) {
      if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
      close(report[0]);
      const std::string fd = std::to_string(report[1]);
      // -noreset: a server resets as its last client leaves, and refuses
      // the next one meanwhile; the check below is such a client.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(report[1]);
    std::string number;
    char c = 0;
    while (read(report[0], &c, 1) == 1 && c != '\n') number += c;
    close(report[0]);
    return number;
  }

  bool accepts_clients(const std::string& display) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
      xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
      bool ours = false;
      if (xcb_connection_has_error(connection) == 0) {
        ucred peer{};
        socklen_t length = sizeof peer;
        ours = getsockopt(xcb_get_file_descriptor(connection), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
               peer.pid == pid_;
      }
      xcb_disconnect(connection);
      if (ours) return true;
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

  pid_t pid_ = 0;
  std::string display_;
};

}  // namespace kelvra::ui::display_testing
