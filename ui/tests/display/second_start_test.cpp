// A second start from a launcher that shows launch feedback (its startup
// id in DESKTOP_STARTUP_ID): the running window ends that feedback with the
// "remove:" message of the freedesktop.org startup notification, which every
// watcher of the root window reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "testing/pulse/private_pulse_daemon.h"
#include "testing/temporary_folder.h"
#include "ui/tests/display/display_program.h"

namespace {

using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::TemporaryFolder;
using kelvra::ui::display_testing::Program;
using kelvra::ui::display_testing::program_deadline;

// A connection of the test's own that reads the startup-notification
// messages sent to the root window.
class StartupMessages {
 public:
  // xcb_connect returns a connection object even when it fails, so the error is asked for and the
  // destructor disconnects in either case. After a failure begin_ stays XCB_ATOM_NONE and ok() is
  // false.
  StartupMessages() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_) != 0) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // A client message sent to the root window with the property-change mask reaches just the
    // clients that selected that mask there; without this line next() would see none of them.
    xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
    begin_ = atom("_NET_STARTUP_INFO_BEGIN");
    more_ = atom("_NET_STARTUP_INFO");
    // Requests wait in xcb's buffer until flushed; the selection has to reach the server before a
    // program sends its message.
    xcb_flush(connection_);
  }
  ~StartupMessages() { xcb_disconnect(connection_); }
  StartupMessages(const StartupMessages&) = delete;
  StartupMessages& operator=(const StartupMessages&) = delete;

  bool ok() const { return xcb_connection_has_error(connection_) == 0 && begin_ != XCB_ATOM_NONE; }

  // The next whole message, or nothing by the deadline.
  std::optional<std::string> next() {
    // The deadline is set anew on each call, so a caller that skips messages waits up to
    // program_deadline for each one.
    const auto deadline = std::chrono::steady_clock::now() + program_deadline;
    while (std::chrono::steady_clock::now() < deadline) {
      // Polling instead of blocking keeps the deadline in force when no event comes. Events from
      // xcb are allocated with malloc, hence free as the deleter.
      std::unique_ptr<xcb_generic_event_t, decltype(&free)> event(xcb_poll_for_event(connection_), &free);
      if (!event) {
        if (xcb_connection_has_error(connection_) != 0) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      // The top bit marks an event made by another client's SendEvent, as these are; it is masked
      // off before the type is compared.
      if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
      const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
      if (message->format != 8 || (message->type != begin_ && message->type != more_)) continue;
      // Pieces are gathered per window named in the message, so messages of several senders may
      // interleave without mixing.
      std::string& text = pieces_[message->window];
      if (message->type == begin_) text.clear();
      const auto* bytes = reinterpret_cast<const char*>(message->data.data8);
      const std::size_t length = strnlen(bytes, 20);
      text.append(bytes, length);
      // A piece with fewer than 20 bytes before its null ends the message; "remove: ID=" and the
      // id below make 52 bytes, read as 20, 20 and 12. Extracting the entry lets the window's next
      // message start empty.
      if (length < 20) return std::move(pieces_.extract(message->window).mapped());
    }
    return std::nullopt;
  }

 private:
  xcb_atom_t atom(const char* name) { return kelvra::ui::display_testing::intern_atom(connection_, name); }

  xcb_connection_t* connection_;
  xcb_atom_t begin_ = XCB_ATOM_NONE;
  xcb_atom_t more_ = XCB_ATOM_NONE;
  std::map<xcb_window_t, std::string> pieces_;
};

// Searches the whole output each time, so a line printed before the call counts too. Gives up
// early when the program has ended.
bool wait_for_output(Program& program, const std::string& line) {
  const auto deadline = std::chrono::steady_clock::now() + program_deadline;
  while (program.output().find(line) == std::string::npos) {
    if (program.ended() || std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(SecondStart, TheRunningWindowEndsTheLaunchFeedbackOfTheSecondStart) {
  // Watches before either program starts, since X does not repeat events to a client that selects
  // them later. Messages then queue on the connection until next() reads them.
  StartupMessages messages;
  ASSERT_TRUE(messages.ok());
  PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  TemporaryFolder runtime("kelvra-second-start-runtime");
  ::chmod(runtime.path().c_str(), 0700);
  // Both programs get this same runtime directory, while each has a folder of its own.
  const std::string runtime_variable = "XDG_RUNTIME_DIR=" + runtime.path().string();
  TemporaryFolder first_folder("kelvra-second-start-first");
  Program first(first_folder, daemon.server(), {runtime_variable});
  // The first program must run its loop before the second starts, or there would be no running
  // window to take over the launch feedback.
  ASSERT_TRUE(wait_for_output(first, "KELVRA_ENGINE loop=running")) << first.how_it_ended() << "\n" << first.output();

  // Long enough for the message to take several pieces of 20 bytes.
  const std::string startup_id = "gtk-launch-4711-test-host-kelvra_TIME1234";
  TemporaryFolder second_folder("kelvra-second-start-second");
  Program second(second_folder, daemon.server(), {runtime_variable, "DESKTOP_STARTUP_ID=" + startup_id});
  ASSERT_TRUE(second.wait_for_end()) << second.output();
  EXPECT_EQ(second.how_it_ended(), "exit 0") << second.output();
  // Other startup messages, such as "new:" or "change:", may come first and are skipped. A timeout
  // gives nothing, which ends the loop and fails the comparison.
  std::optional<std::string> message = messages.next();
  while (message && !message->starts_with("remove:")) message = messages.next();
  EXPECT_EQ(message, "remove: ID=" + startup_id) << first.output();

  ::kill(first.pid(), SIGTERM);
  ASSERT_TRUE(first.wait_for_end()) << first.output();
  EXPECT_EQ(first.how_it_ended(), "exit 0") << first.output();
}

}  // namespace
