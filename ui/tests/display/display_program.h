#pragma once

// The real program on an X display of a test's own, and the test's own
// connection to that display, through which it watches the program's
// windows as a window manager would.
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
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/pulse/private_pulse.h"
#include "testing/temporary_folder.h"
#include "ui/tests/display/qml_warnings.h"

extern char** environ;

namespace kelvra::ui::display_testing {

using namespace std::chrono_literals;

// A bound on a hang: a program's start or end takes a few seconds.
constexpr auto program_deadline = 60s;

inline xcb_atom_t intern_atom(xcb_connection_t* connection, const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, strlen(name), name), nullptr), &free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

struct WindowSize {
  int width = 0;
  int height = 0;
};

// A connection of the test's own to the display (the one DISPLAY names
// unless given), told of every top-level window that is mapped.
class DisplayWatch {
 public:
  explicit DisplayWatch(const std::string& display = {})
      : connection_(xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr)) {
    if (xcb_connection_has_error(connection_) != 0) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    protocols_ = atom("WM_PROTOCOLS");
    delete_window_ = atom("WM_DELETE_WINDOW");
    pid_ = atom("_NET_WM_PID");
    xcb_flush(connection_);
  }
  ~DisplayWatch() { xcb_disconnect(connection_); }
  DisplayWatch(const DisplayWatch&) = delete;
  DisplayWatch& operator=(const DisplayWatch&) = delete;

  bool ok() const { return xcb_connection_has_error(connection_) == 0 && root_ != 0; }

  // The next window of process `pid` to be mapped, or nothing by the deadline
  // or once `gone` says the process has ended.
  template <class Gone>
  std::optional<xcb_window_t> next_mapped_window_of(pid_t pid, Gone gone) {
    const auto deadline = std::chrono::steady_clock::now() + program_deadline;
    while (std::chrono::steady_clock::now() < deadline && !gone()) {
      std::unique_ptr<xcb_generic_event_t, decltype(&free)> event(xcb_poll_for_event(connection_), &free);
      if (!event) {
        if (xcb_connection_has_error(connection_) != 0) return std::nullopt;
        std::this_thread::sleep_for(1ms);
        continue;
      }
      if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
      const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
      if (mapped->override_redirect == 0 && window_pid(mapped->window) == pid) return mapped->window;
    }
    return std::nullopt;
  }

  // What the close button of a window manager sends.
  void send_delete(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols_;
    message.data.data32[0] = delete_window_;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
  }

  // The window's size in the server's pixels.
  WindowSize size_of(xcb_window_t window) {
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> reply(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr), &free);
    return reply ? WindowSize{reply->width, reply->height} : WindowSize{};
  }

  // The least size the window asks a window manager for (WM_NORMAL_HINTS),
  // none when it asks none.
  std::optional<WindowSize> minimum_size_of(xcb_window_t window) {
    constexpr uint32_t program_minimum_size = 1u << 4;  // PMinSize
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NORMAL_HINTS,
                                                XCB_ATOM_WM_SIZE_HINTS, 0, 18),
                               nullptr),
        &free);
    if (!reply || xcb_get_property_value_length(reply.get()) < 7 * 4) return std::nullopt;
    const auto* hints = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    if ((hints[0] & program_minimum_size) == 0) return std::nullopt;
    return WindowSize{static_cast<int>(hints[5]), static_cast<int>(hints[6])};
  }

 private:
  xcb_atom_t atom(const char* name) { return intern_atom(connection_, name); }

  pid_t window_pid(xcb_window_t window) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, window, pid_, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        &free);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4) return 0;
    return static_cast<pid_t>(*static_cast<const uint32_t*>(xcb_get_property_value(reply.get())));
  }

  xcb_connection_t* connection_;
  xcb_window_t root_ = 0;
  xcb_atom_t protocols_ = XCB_ATOM_NONE;
  xcb_atom_t delete_window_ = XCB_ATOM_NONE;
  xcb_atom_t pid_ = XCB_ATOM_NONE;
};

// The program as a user starts it, on this test's display and sound server,
// with folders of its own and no session bus (never the user's keyring); its
// output goes to a file of the folder. `extra` entries ("NAME=value") are
// added to its environment in place of the test's own.
class Program {
 public:
  Program(const kelvra::testing::TemporaryFolder& folder, const std::string& pulse_server,
          std::vector<std::string> extra = {})
      : output_(folder.path() / "output") {
    const std::string home = folder.path().string();
    std::vector<std::string> environment{"PULSE_SERVER=" + pulse_server, "HOME=" + home, "APPDATA=" + home + "/data",
                                         "XDG_DATA_HOME=" + home + "/share", "XDG_CONFIG_HOME=" + home + "/config",
                                         "DBUS_SESSION_BUS_ADDRESS=disabled:"};
    environment.insert(environment.end(), extra.begin(), extra.end());
    auto given = [&environment](const std::string& name) {
      for (const std::string& entry : environment) {
        if (entry.compare(0, name.size() + 1, name + "=") == 0) return true;
      }
      return false;
    };
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string entry = *variable;
      const std::string name = entry.substr(0, entry.find('='));
      if (name != "WAYLAND_DISPLAY" && !given(name)) environment.push_back(entry);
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

// Where a program that did not end is waiting: every thread's stack, when
// gdb is there to read them.
inline std::string stacks_of(pid_t pid) {
  const kelvra::testing::ProgramResult stacks = kelvra::testing::run_program(
      {"gdb", "-batch", "-nx", "-p", std::to_string(pid), "-ex", "thread apply all bt 12"});
  return stacks.exit_code == 0 ? stacks.out : "(no stacks: gdb " + std::to_string(stacks.exit_code) + ")";
}

}  // namespace kelvra::ui::display_testing
