// The kelvra program as a child, offscreen, on the fixture's sound server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/fake_capture/fake_capture_program.h"
#include "testing/hang_bound.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/temporary_folder.h"
#include "testing/wait_until.h"

extern char** environ;

namespace kelvra::app::controller {
namespace {

using namespace std::chrono_literals;
using kelvra::testing::hang_bound;
using kelvra::testing::record_wait;

// The program's own bounds (README, "From a terminal"; the start's shared
// server wait, base/timings.h): what the hang checks below scale.
constexpr auto window_on_a_frozen_server = 3s;  // the start's reads share 1.5 s
constexpr auto sigterm_ends_it = 2s;            // SIGINT and SIGTERM end it at any moment
constexpr auto listing_ends_on_sigterm = 1s;
constexpr auto handover_answer = 5s;  // a running Kelvra that does not answer

std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

bool has_line_starting(const std::vector<std::string>& lines, std::string_view prefix) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(prefix); });
}

// Whether process `pid` has a handler of its own for signal `number`.
bool catches_signal(pid_t pid, int number) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (number - 1)) & 1U;
  }
  return false;
}

// Where the started program finds the capture program: the fake one named
// by KELVRA_AUDIO_HOST, or, started directly, beside itself.
enum class CaptureProgram { Fake, Beside };

struct ChildOptions {
  CaptureProgram capture = CaptureProgram::Fake;
  std::vector<std::string> arguments{};
  // The runtime folder (the one-program lock); none: one of its own.
  std::optional<std::filesystem::path> runtime{};
  std::vector<std::string> variables{};  // "NAME=value", over the test's
};

// A listening socket nobody is meant to reach: a sound server the program
// must not connect to.
class UntouchedServer {
 public:
  UntouchedServer() : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder_.path() / "native").string();
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    bound_ = ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(socket_, 8) == 0;
  }
  ~UntouchedServer() { ::close(socket_); }
  UntouchedServer(const UntouchedServer&) = delete;
  UntouchedServer& operator=(const UntouchedServer&) = delete;

  bool bound() const { return bound_; }
  std::string variable() const { return "PULSE_SERVER=unix:" + (folder_.path() / "native").string(); }
  bool reached() const {
    const int client = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return false;
    ::close(client);
    return true;
  }

 private:
  kelvra::testing::TemporaryFolder folder_;
  int socket_;
  bool bound_ = false;
};

// kelvra with the test's environment, offscreen, its data and runtime
// folders its own, its standard output and error in files.
class ProgramChild {
 public:
  explicit ProgramChild(CaptureProgram capture = CaptureProgram::Fake) : ProgramChild(ChildOptions{.capture = capture}) {}
  explicit ProgramChild(const ChildOptions& options) {
    capture_.prints("[]");
    const std::filesystem::path runtime = options.runtime.value_or(folder_.path() / "runtime");
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text = *entry;
      if (text.starts_with("DISPLAY=") || text.starts_with("WAYLAND_DISPLAY=") || text.starts_with("APPDATA=") ||
          text.starts_with("QT_QPA_PLATFORM=") || text.starts_with("KELVRA_AUDIO_HOST=") ||
          text.starts_with("TSAN_OPTIONS=") || text.starts_with("XDG_RUNTIME_DIR=") ||
          text.starts_with("XDG_CONFIG_HOME=")) {
        continue;
      }
      variables.emplace_back(text);
    }
    variables.push_back("QT_QPA_PLATFORM=offscreen");
    variables.push_back("APPDATA=" + folder_.path().string());
    variables.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    variables.push_back("XDG_CONFIG_HOME=" + (folder_.path() / "config").string());
    if (options.capture == CaptureProgram::Fake) variables.push_back("KELVRA_AUDIO_HOST=" + capture_.path().string());
    // Later entries win: getenv takes the first, so they go in front.
    variables.insert(variables.begin(), options.variables.begin(), options.variables.end());
#ifdef KELVRA_PROGRAM_TSAN_OPTIONS
    variables.push_back(std::string("TSAN_OPTIONS=") + KELVRA_PROGRAM_TSAN_OPTIONS);
#endif
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words{KELVRA_PROGRAM};
    words.insert(words.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    spawned_ = posix_spawn(&pid_, KELVRA_PROGRAM, &actions, nullptr, arguments.data(), environment.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ProgramChild() {
    if (pid_ > 0 && !exit_status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool spawned() const { return spawned_; }
  const kelvra::testing::FakeCaptureProgram& capture() const { return capture_; }
  std::filesystem::path runtime() const { return folder_.path() / "runtime"; }
  std::filesystem::path out() const { return folder_.path() / "out.txt"; }
  std::filesystem::path err() const { return folder_.path() / "err.txt"; }
  bool wait_for_line(std::string_view prefix, std::chrono::milliseconds limit = std::chrono::seconds(120)) {
    return kelvra::testing::wait_until([&] { return has_line_starting(read_lines(out()), prefix) || ended(); },
                                       limit) &&
           has_line_starting(read_lines(out()), prefix);
  }
  void signal(int number) const { kill(pid_, number); }
  bool handles(int number) const { return catches_signal(pid_, number); }
  // Waits until the program handles `number` itself.
  bool wait_for_handler(int number) {
    return kelvra::testing::wait_until([&] { return catches_signal(pid_, number) || ended(); },
                                       std::chrono::seconds(120)) &&
           catches_signal(pid_, number);
  }
  // Each thread's name and what it waits in, for a program that did not end.
  std::string threads() const {
    std::string text;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid_) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
      auto first_line = [&](const char* name) {
        std::ifstream file(task.path() / name);
        std::string line;
        std::getline(file, line);
        return line;
      };
      text += first_line("comm") + " wchan=" + first_line("wchan") + " syscall=" + first_line("syscall") + "\n";
    }
    return text;
  }
  // Whether the thread named `name` waits in a kernel function whose name
  // holds `wait`.
  bool thread_waits(std::string_view name, std::string_view wait) const {
    std::istringstream lines(threads());
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with(std::string(name) + " wchan=") && line.find(wait) != std::string::npos) return true;
    }
    return false;
  }
  // The wait status once the program ended.
  std::optional<int> wait_for_end(std::chrono::milliseconds limit = std::chrono::seconds(120)) {
    kelvra::testing::wait_until([&] { return ended(); }, limit);
    return exit_status_;
  }

 private:
  bool ended() {
    if (exit_status_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) exit_status_ = status;
    return exit_status_.has_value();
  }

  kelvra::testing::TemporaryFolder folder_;
  kelvra::testing::FakeCaptureProgram capture_{KELVRA_FAKE_CAPTURE};
  pid_t pid_ = 0;
  bool spawned_ = false;
  std::optional<int> exit_status_;
};

TEST(KelvraProgram, OnTheCableDaemonItStartsInOrderAndEndsOnSignalsWithoutLosingTheSession) {
  struct Row {
    const char* signal_after;
    int signal;
  };
  // During start-up (the first line), which ends there, and once the loop
  // runs (the last).
  const Row rows[] = {{"KELVRA_UI ", SIGTERM}, {"KELVRA_ENGINE loop=running", SIGTERM},
                      {"KELVRA_ENGINE loop=running", SIGINT}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.signal_after) + " " + std::to_string(row.signal));
    ProgramChild child;
    ASSERT_TRUE(child.spawned());
    ASSERT_TRUE(child.wait_for_line(row.signal_after)) << ::testing::PrintToString(read_lines(child.err()));
    child.signal(row.signal);
    const std::optional<int> status = child.wait_for_end();
    ASSERT_TRUE(status.has_value()) << child.threads() << ::testing::PrintToString(read_lines(child.err()));
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;

    const auto out = read_lines(child.out());
    const auto err = read_lines(child.err());
    EXPECT_FALSE(has_line_starting(err, "KELVRA_ARCHIVE shutdown usage confirmation timed out"));
    EXPECT_FALSE(has_line_starting(err, "KELVRA_FATAL"));
    std::vector<std::string> main_lines;
    for (const std::string& line : out) {
      for (const char* prefix : {"KELVRA_UI ", "KELVRA_DEVICES ", "KELVRA_HELPER ", "KELVRA_OUTPUT opened=",
                                 "KELVRA_CREDENTIALS ", "KELVRA_WINDOW "}) {
        if (line.starts_with(prefix)) main_lines.push_back(prefix);
      }
    }
    const std::vector<std::string> in_order{"KELVRA_UI ",           "KELVRA_DEVICES ",     "KELVRA_HELPER ",
                                            "KELVRA_OUTPUT opened=", "KELVRA_CREDENTIALS ", "KELVRA_WINDOW "};
    // A quit during the start ends it between two steps: the lines so far.
    const bool during_start = std::string_view(row.signal_after) != "KELVRA_ENGINE loop=running";
    if (during_start) {
      EXPECT_FALSE(main_lines.empty());
      EXPECT_TRUE(main_lines.size() <= in_order.size() &&
                  std::equal(main_lines.begin(), main_lines.end(), in_order.begin()))
          << ::testing::PrintToString(out);
    } else {
      EXPECT_EQ(main_lines, in_order) << ::testing::PrintToString(out);
    }
  }
}

// The handler is there before the program's static initialisers and the
// window: a SIGTERM at any moment of the start gives the normal exit, also
// before the first line of output.
TEST(KelvraProgram, ASigtermEarlyInTheStartEndsItCleanly) {
  for (const int after_ms : {0, 20, 100, 300, 700}) {
    SCOPED_TRACE("after the handler appeared, ms: " + std::to_string(after_ms));
    ProgramChild child;
    ASSERT_TRUE(child.spawned());
    ASSERT_TRUE(child.wait_for_handler(SIGTERM)) << ::testing::PrintToString(read_lines(child.err()));
    std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
    child.signal(SIGTERM);
    const std::optional<int> status = child.wait_for_end();
    ASSERT_TRUE(status.has_value()) << child.threads() << ::testing::PrintToString(read_lines(child.err()));
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << *status << " " << ::testing::PrintToString(read_lines(child.err()));
    EXPECT_FALSE(has_line_starting(read_lines(child.err()), "KELVRA_FATAL"));
  }
}

// A server that stops answering while the program lists its devices: the
// quit waits on neither the listing nor the server.
TEST(KelvraProgram, ASigtermWhileTheServerHangsInAListingEndsItPromptly) {
  kelvra::testing::PrivatePulseDaemon daemon({.cables = false});
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  ProgramChild child;
  ASSERT_TRUE(child.spawned());
  ASSERT_TRUE(child.wait_for_line("KELVRA_WINDOW ")) << ::testing::PrintToString(read_lines(child.err()));
  ASSERT_EQ(kill(daemon.pid(), SIGSTOP), 0);
  // Without the cables the window asks for device lists every 2 s: one of
  // them comes to wait on the frozen server (PulseAudio's full queue soon
  // refuses the connections at once: a listing has failed there).
  const auto failed_listings = [&] {
    const auto lines = read_lines(child.err());
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.starts_with("KELVRA_CATALOG failed"); });
  };
  const auto failed_before = failed_listings();
  const bool listing_waits = kelvra::testing::wait_until(
      [&] { return child.thread_waits("audio-catalog", "poll") || failed_listings() > failed_before; },
      std::chrono::seconds(60));
  const std::string threads = listing_waits ? std::string() : child.threads();
  const auto quit_at = std::chrono::steady_clock::now();
  child.signal(SIGTERM);
  const std::optional<int> status = child.wait_for_end();
  const auto bound = hang_bound(sigterm_ends_it);
  const auto took = record_wait("exit_after_sigterm", quit_at, bound, sigterm_ends_it);
  kill(daemon.pid(), SIGCONT);
  ASSERT_TRUE(listing_waits) << threads;
  ASSERT_TRUE(status.has_value()) << child.threads() << ::testing::PrintToString(read_lines(child.err()));
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  // A bound on a hang: before, the listing held the exit 9 to 10 s.
  EXPECT_LT(took, bound) << took.count() << " ms";
}

bool exited_with(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

// A SIGTERM sent before the program had its handler ends it by the
// signal's own action, which is as good an end of a start.
bool ended_by_early_sigterm(const std::optional<int>& status, bool handled_when_sent) {
  return !handled_when_sent && status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM;
}

// Started on a server that accepts and never answers: the start-up's reads
// share one short wait, so the window comes within the start's bound, and
// a SIGTERM 1.5 s into the start ends it within 2 s, with exit 0 (or by
// the signal itself where the program had no handler yet).
TEST(KelvraProgram, OnAFrozenServerTheWindowComesInTimeAndASigtermEndsTheStart) {
  kelvra::testing::PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  ASSERT_TRUE(daemon.signal(SIGSTOP));
  {
    ProgramChild child;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(child.spawned());
    const auto window_bound = hang_bound(window_on_a_frozen_server);
    EXPECT_TRUE(child.wait_for_line("KELVRA_WINDOW ", window_bound))
        << child.threads() << ::testing::PrintToString(read_lines(child.err()));
    record_wait("window_after", started, window_bound, window_on_a_frozen_server);
    child.signal(SIGTERM);
    const std::optional<int> status = child.wait_for_end(hang_bound(sigterm_ends_it));
    EXPECT_TRUE(exited_with(status, 0)) << child.threads() << ::testing::PrintToString(read_lines(child.err()));
  }
  {
    ProgramChild child;
    ASSERT_TRUE(child.spawned());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const bool handled = child.handles(SIGTERM);
    const auto signalled = std::chrono::steady_clock::now();
    child.signal(SIGTERM);
    const auto end_bound = hang_bound(sigterm_ends_it);
    const std::optional<int> status = child.wait_for_end(end_bound);
    record_wait("start_end_after_sigterm", signalled, end_bound, sigterm_ends_it);
    EXPECT_TRUE(exited_with(status, 0) || ended_by_early_sigterm(status, handled))
        << (status ? *status : -1) << " " << child.threads() << ::testing::PrintToString(read_lines(child.err()));
    EXPECT_FALSE(has_line_starting(read_lines(child.err()), "KELVRA_FATAL"));
  }
  EXPECT_TRUE(daemon.signal(SIGCONT));
}

// A first program that is stopped (SIGSTOP) never accepts: later starts,
// more than its socket's queue holds, each end at the hand-over's 5 s
// bound with exit 1, and one told to quit meanwhile ends at once with 0.
TEST(KelvraProgram, ASecondStartAgainstAStoppedFirstEndsInTimeAndObeysSigterm) {
  ProgramChild first;
  ASSERT_TRUE(first.spawned());
  ASSERT_TRUE(first.wait_for_line("KELVRA_ENGINE loop=running")) << ::testing::PrintToString(read_lines(first.err()));
  first.signal(SIGSTOP);
  std::vector<std::unique_ptr<ProgramChild>> later;
  for (int start = 0; start < 10; ++start) {
    later.push_back(std::make_unique<ProgramChild>(ChildOptions{.runtime = first.runtime()}));
    ASSERT_TRUE(later.back()->spawned());
  }
  const auto started = std::chrono::steady_clock::now();
  ProgramChild quitting(ChildOptions{.runtime = first.runtime()});
  ASSERT_TRUE(quitting.spawned());
  ASSERT_TRUE(quitting.wait_for_handler(SIGTERM));
  quitting.signal(SIGTERM);
  const std::optional<int> quit = quitting.wait_for_end(hang_bound(sigterm_ends_it));
  EXPECT_TRUE(exited_with(quit, 0)) << quitting.threads() << ::testing::PrintToString(read_lines(quitting.err()));
  const auto handover_bound = hang_bound(handover_answer);
  for (const auto& start : later) {
    const std::optional<int> status = start->wait_for_end(handover_bound);
    EXPECT_TRUE(exited_with(status, 1)) << start->threads() << ::testing::PrintToString(read_lines(start->err()));
    EXPECT_TRUE(has_line_starting(read_lines(start->err()), "KELVRA_INSTANCE Kelvra is running but did not answer"))
        << ::testing::PrintToString(read_lines(start->err()));
  }
  record_wait("later_starts_ended_after", started, handover_bound, handover_answer);
  first.signal(SIGCONT);
  first.signal(SIGTERM);
  EXPECT_TRUE(exited_with(first.wait_for_end(), 0));
}

// A start made as the first program quits is refused from the quit on, and
// becomes the program once the first has gone: told "shown" it would end
// with no program left.
TEST(KelvraProgram, ASecondStartDuringTheFirstsShutDownBecomesTheProgram) {
  ProgramChild first;
  ASSERT_TRUE(first.spawned());
  ASSERT_TRUE(first.wait_for_line("KELVRA_ENGINE loop=running")) << ::testing::PrintToString(read_lines(first.err()));
  first.signal(SIGTERM);
  ProgramChild second(ChildOptions{.runtime = first.runtime()});
  ASSERT_TRUE(second.spawned());
  EXPECT_TRUE(exited_with(first.wait_for_end(), 0));
  EXPECT_TRUE(second.wait_for_line("KELVRA_ENGINE loop=running"))
      << ::testing::PrintToString(read_lines(second.out())) << ::testing::PrintToString(read_lines(second.err()));
  second.signal(SIGTERM);
  EXPECT_TRUE(exited_with(second.wait_for_end(), 0)) << ::testing::PrintToString(read_lines(second.err()));
}

// The listing mode on a server that does not answer ends within 1 s of a
// SIGTERM, with exit 0 and no failure line; left alone it fails with 1 and
// says why.
TEST(KelvraProgram, TheListingModeOnAFrozenServerEndsOnSigtermOrSaysTheServerDoesNotRespond) {
  kelvra::testing::PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  ASSERT_TRUE(daemon.signal(SIGSTOP));
  ProgramChild listing(ChildOptions{.arguments = {"--list-audio-devices"}});
  ASSERT_TRUE(listing.spawned());
  ASSERT_TRUE(listing.wait_for_handler(SIGTERM));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto signalled = std::chrono::steady_clock::now();
  listing.signal(SIGTERM);
  const auto bound = hang_bound(listing_ends_on_sigterm);
  const std::optional<int> status = listing.wait_for_end(bound);
  record_wait("listing_end_after_sigterm", signalled, bound, listing_ends_on_sigterm);
  EXPECT_TRUE(exited_with(status, 0)) << listing.threads() << ::testing::PrintToString(read_lines(listing.err()));
  EXPECT_FALSE(has_line_starting(read_lines(listing.err()), "KELVRA_DEVICES "));

  // Left to end by itself, it says the server is the cause, not only the
  // audio library's words.
  ProgramChild unsignalled(ChildOptions{.arguments = {"--list-audio-devices"}});
  ASSERT_TRUE(unsignalled.spawned());
  const std::optional<int> ended = unsignalled.wait_for_end(std::chrono::seconds(60));
  EXPECT_TRUE(daemon.signal(SIGCONT));
  EXPECT_TRUE(exited_with(ended, 1)) << unsignalled.threads() << ::testing::PrintToString(read_lines(unsignalled.err()));
  EXPECT_TRUE(has_line_starting(read_lines(unsignalled.err()),
                                "KELVRA_DEVICES the sound server does not respond (frozen or hung): "))
      << ::testing::PrintToString(read_lines(unsignalled.err()));
}

// Started directly, as from build/bin, with no KELVRA_AUDIO_HOST.
TEST(KelvraProgram, StartedDirectlyItFindsTheCaptureProgramBesideIt) {
  ProgramChild child(CaptureProgram::Beside);
  ASSERT_TRUE(child.spawned());
  ASSERT_TRUE(child.wait_for_line("KELVRA_HELPER ")) << ::testing::PrintToString(read_lines(child.err()));
  const auto out = read_lines(child.out());
  const auto helper = std::find_if(out.begin(), out.end(), [](const std::string& line) {
    return line.starts_with("KELVRA_HELPER ");
  });
  ASSERT_NE(helper, out.end());
  const std::filesystem::path found = helper->substr(std::string_view("KELVRA_HELPER ").size());
  EXPECT_EQ(found, std::filesystem::path(KELVRA_PROGRAM).parent_path() / "kelvra-audio-host");
  EXPECT_TRUE(std::filesystem::equivalent(found, KELVRA_AUDIO_HOST_PROGRAM)) << found;
  child.signal(SIGTERM);
  const std::optional<int> status = child.wait_for_end();
  ASSERT_TRUE(status.has_value()) << child.threads() << ::testing::PrintToString(read_lines(child.err()));
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

// One program per user: a second start (from a launcher that hands over
// an activation token) asks the first to show its window and ends with 0,
// never reaching a sound server; the device listing still runs beside it.
TEST(KelvraProgram, ASecondStartShowsTheFirstsWindowAndEndsWithoutOpeningAnything) {
  ProgramChild first;
  ASSERT_TRUE(first.spawned());
  ASSERT_TRUE(first.wait_for_line("KELVRA_ENGINE loop=running")) << ::testing::PrintToString(read_lines(first.err()));
  UntouchedServer untouched;
  ASSERT_TRUE(untouched.bound());
  ProgramChild second(ChildOptions{.runtime = first.runtime(),
                                   .variables = {untouched.variable(), "XDG_ACTIVATION_TOKEN=launcher-token"}});
  ASSERT_TRUE(second.spawned());
  const std::optional<int> handed_over = second.wait_for_end();
  ASSERT_TRUE(handed_over.has_value()) << second.threads();
  EXPECT_TRUE(WIFEXITED(*handed_over) && WEXITSTATUS(*handed_over) == 0)
      << *handed_over << " " << ::testing::PrintToString(read_lines(second.err()));
  EXPECT_EQ(read_lines(second.out()),
            std::vector<std::string>{"KELVRA_INSTANCE Kelvra is running already: its window is shown"});
  EXPECT_FALSE(untouched.reached());
  EXPECT_TRUE(first.wait_for_line("KELVRA_INSTANCE another start asked to show the window"));
  // The listing mode runs beside the window, whatever else the command line holds.
  ProgramChild listing(ChildOptions{.arguments = {"--bogus", "--list-audio-devices"}, .runtime = first.runtime()});
  ASSERT_TRUE(listing.spawned());
  const std::optional<int> listed = listing.wait_for_end();
  ASSERT_TRUE(listed.has_value()) << listing.threads();
  EXPECT_TRUE(WIFEXITED(*listed) && WEXITSTATUS(*listed) == 0) << ::testing::PrintToString(read_lines(listing.err()));
  EXPECT_TRUE(has_line_starting(read_lines(listing.out()), "KELVRA_DEVICE "));

  first.signal(SIGTERM);
  const std::optional<int> status = first.wait_for_end();
  ASSERT_TRUE(status.has_value()) << first.threads();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_FALSE(has_line_starting(read_lines(first.err()), "KELVRA_FATAL"));
}

// What the launcher gave the first start is for its window alone: the
// programs it starts (here the capture program's listing) get neither the
// activation token nor the startup id.
TEST(KelvraProgram, TheFirstStartsLaunchTokensReachNoChild) {
  ProgramChild first(ChildOptions{.variables = {"XDG_ACTIVATION_TOKEN=launcher-token",
                                                "DESKTOP_STARTUP_ID=launcher_TIME42"}});
  ASSERT_TRUE(first.spawned());
  ASSERT_TRUE(first.wait_for_line("KELVRA_ENGINE loop=running")) << ::testing::PrintToString(read_lines(first.err()));
  ASSERT_TRUE(kelvra::testing::wait_until(
      [&] {
        const auto record = first.capture().record();
        return !record.empty() && record.back().starts_with("fds:");
      },
      std::chrono::seconds(120)))
      << "the capture program was not started";
  for (const std::string& variable : first.capture().environment()) {
    EXPECT_FALSE(variable.starts_with("XDG_ACTIVATION_TOKEN=")) << variable;
    EXPECT_FALSE(variable.starts_with("DESKTOP_STARTUP_ID=")) << variable;
  }
  first.signal(SIGTERM);
  const std::optional<int> status = first.wait_for_end();
  ASSERT_TRUE(status.has_value()) << first.threads();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

// A first instance that holds the lock and takes the request but never
// answers: the second start gives up with 1, in the terminal's language.
TEST(KelvraProgram, ASecondStartWhoseFirstDoesNotAnswerSaysSoInTheTerminalsLanguage) {
  struct Row {
    const char* locale;
    const char* line;
  };
  const Row rows[] = {
      {"LC_ALL=C.UTF-8", "KELVRA_INSTANCE Kelvra is running but did not answer: "},
      {"LC_ALL=zh_CN.UTF-8", "KELVRA_INSTANCE Kelvra 已在运行，但没有应答（它可能已停止或卡住）"},
  };
  kelvra::testing::TemporaryFolder runtime;
  ::chmod(runtime.path().c_str(), 0700);
  const int lock = ::open((runtime.path() / "kelvra.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (runtime.path() / "kelvra.socket").string();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(silent, 8), 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.locale);
    ProgramChild second(ChildOptions{.runtime = runtime.path(), .variables = {row.locale}});
    ASSERT_TRUE(second.spawned());
    const std::optional<int> status = second.wait_for_end();
    ASSERT_TRUE(status.has_value()) << second.threads();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_TRUE(has_line_starting(read_lines(second.err()), row.line)) << ::testing::PrintToString(read_lines(second.err()));
  }
  ::close(silent);
  ::close(lock);
}

TEST(KelvraProgram, HelpVersionAndAWrongOptionAnswerWithoutOpeningAnything) {
  struct Row {
    std::vector<std::string> arguments;
    int exit_code;
    const char* out_first_line;  // empty: no output
    const char* err_first_line;
  };
  const Row rows[] = {
      {{"--help"}, 0, "Usage: kelvra [OPTION]", ""},
      {{"-h"}, 0, "Usage: kelvra [OPTION]", ""},
      {{"--version"}, 0, "kelvra " KELVRA_VERSION, ""},
      {{"--meeting"}, 2, "", "kelvra: unknown option '--meeting'"},
  };
  UntouchedServer untouched;
  ASSERT_TRUE(untouched.bound());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments.front());
    ProgramChild child(ChildOptions{.arguments = row.arguments, .variables = {untouched.variable(), "LC_ALL=C.UTF-8"}});
    ASSERT_TRUE(child.spawned());
    const std::optional<int> status = child.wait_for_end();
    ASSERT_TRUE(status.has_value()) << child.threads();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == row.exit_code) << *status;
    const auto out = read_lines(child.out());
    const auto err = read_lines(child.err());
    EXPECT_EQ(out.empty() ? "" : out.front(), row.out_first_line);
    EXPECT_EQ(err.empty() ? "" : err.front(), row.err_first_line);
    if (row.exit_code == 2) {
      EXPECT_EQ(err.at(1), "Usage: kelvra [OPTION]");
    }
    EXPECT_FALSE(untouched.reached());
    EXPECT_FALSE(std::filesystem::exists(child.runtime() / "kelvra.lock"));
  }
}

}  // namespace
}  // namespace kelvra::app::controller
