#pragma once

// The real program as a child on the display tests' own X server, and
// what the tests ask that server.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testing/temporary_folder.h"

extern char** environ;

namespace kelvra::ui::testing {

using kelvra::testing::TemporaryFolder;
using namespace std::chrono_literals;

// A bound on a hang: what the tests wait for takes well under a second.
constexpr auto program_deadline = 60s;

inline xcb_atom_t intern_atom(xcb_connection_t* connection, const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, strlen(name), name), nullptr), &free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The program as a user starts it, on this test's display and sound server,
// with folders of its own and no session bus (never the user's keyring); its
// output goes to a file of the folder. `variables` ("NAME=value") come
// before the test's own, which they override.
class Program {
 public:
  Program(const TemporaryFolder& folder, const std::string& pulse_server, std::vector<std::string> variables = {})
      : output_(folder.path() / "output") {
    const std::string home = folder.path().string();
    std::vector<std::string> environment{"PULSE_SERVER=" + pulse_server, "HOME=" + home, "APPDATA=" + home + "/data",
                                         "XDG_DATA_HOME=" + home + "/share", "XDG_CONFIG_HOME=" + home + "/config",
                                         "DBUS_SESSION_BUS_ADDRESS=disabled:"};
    environment.insert(environment.begin(), variables.begin(), variables.end());
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string entry = *variable;
      const std::string name = entry.substr(0, entry.find('='));
      if (name != "PULSE_SERVER" && name != "HOME" && name != "APPDATA" && name != "XDG_DATA_HOME" &&
          name != "XDG_CONFIG_HOME" && name != "DBUS_SESSION_BUS_ADDRESS" && name != "WAYLAND_DISPLAY") {
        environment.push_back(entry);
      }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    char program[] = KELVRA_PROGRAM;
    char* argv[] = {program, nullptr};
    if (posix_spawn(&pid_, KELVRA_PROGRAM, &actions, nullptr, argv, envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Program() {
    if (pid_ <= 0 || ended_) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return pid_; }
  bool ended() {
    if (!ended_ && pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return ended_ || pid_ <= 0;
  }
  // Waits up to the deadline; true once it has ended.
  bool wait_for_end() {
    const auto deadline = std::chrono::steady_clock::now() + program_deadline;
    while (!ended()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }
  // "exit N" or "signal N".
  std::string how_it_ended() const {
    if (!ended_) return "running";
    return WIFSIGNALED(status_) ? "signal " + std::to_string(WTERMSIG(status_))
                                : "exit " + std::to_string(WEXITSTATUS(status_));
  }
  std::string output() const { return kelvra::testing::read_whole_file(output_); }

 private:
  std::filesystem::path output_;
  pid_t pid_ = 0;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace kelvra::ui::testing
