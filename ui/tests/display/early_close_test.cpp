// The real program closed through the X server in its window's first
// frames: a WM_DELETE_WINDOW sent within milliseconds of the window becoming
// viewable, as a user's click on the close button of a window that has just
// opened, ends the program as any later close does.
//
// CI closes it a few times; KELVRA_EARLY_CLOSES=50 runs the full count:
//   KELVRA_EARLY_CLOSES=50 build-test/ui/ui_display_tests --gtest_filter='EarlyClose.*'
#include <fcntl.h>
#include <gtest/gtest.h>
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

#include "testing/pulse/private_pulse_daemon.h"
#include "ui/tests/display/display_program.h"
#include "testing/temporary_folder.h"

namespace {

using namespace std::chrono_literals;
using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::TemporaryFolder;
using kelvra::ui::testing::Program;
using kelvra::ui::testing::program_deadline;

int close_count() {
  const char* text = std::getenv("KELVRA_EARLY_CLOSES");
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : 5;
}

// A connection of the test's own to the display, told of every top-level
// window that is mapped.
class DisplayWatch {
 public:
  DisplayWatch() : connection_(xcb_connect(nullptr, nullptr)) {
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

 private:
  xcb_atom_t atom(const char* name) { return kelvra::ui::testing::intern_atom(connection_, name); }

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

// Where a program that did not end is waiting: every thread's stack, when
// gdb is there to read them.
std::string stacks_of(pid_t pid) {
  const kelvra::testing::ProgramResult stacks = kelvra::testing::run_program(
      {"gdb", "-batch", "-nx", "-p", std::to_string(pid), "-ex", "thread apply all bt 12"});
  return stacks.exit_code == 0 ? stacks.out : "(no stacks: gdb " + std::to_string(stacks.exit_code) + ")";
}

TEST(EarlyClose, AWindowClosedInItsFirstFramesEndsTheProgram) {
  DisplayWatch display;
  ASSERT_TRUE(display.ok());
  PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  const int closes = close_count();
  for (int round = 0; round < closes; ++round) {
    SCOPED_TRACE("close " + std::to_string(round + 1) + " of " + std::to_string(closes));
    TemporaryFolder folder("kelvra-early-close");
    Program program(folder, daemon.server());
    ASSERT_GT(program.pid(), 0);
    const auto window = display.next_mapped_window_of(program.pid(), [&] { return program.ended(); });
    ASSERT_TRUE(window.has_value()) << program.how_it_ended() << "\n" << program.output();
    // The moment within the window's first frames moves from close to close:
    // 0 to 9 ms after it became viewable.
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 10));
    display.send_delete(*window);
    if (!program.wait_for_end()) {
      ADD_FAILURE() << "the program did not end after the close\n" << stacks_of(program.pid()) << program.output();
      continue;
    }
    EXPECT_EQ(program.how_it_ended(), "exit 0") << program.output();
  }
}

}  // namespace
