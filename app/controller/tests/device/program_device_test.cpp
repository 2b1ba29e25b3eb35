// The kelvra program as a child, offscreen, on the fixture's sound server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/fake_capture/fake_capture_program.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/temporary_folder.h"
#include "testing/wait_until.h"

extern char** environ;

namespace kelvra::app::controller {
namespace {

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

// kelvra with the test's environment, offscreen, its data in a folder of
// its own, its standard output and error in files.
class ProgramChild {
 public:
  explicit ProgramChild(CaptureProgram capture = CaptureProgram::Fake) {
    capture_.prints("[]");
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text = *entry;
      if (text.starts_with("DISPLAY=") || text.starts_with("WAYLAND_DISPLAY=") || text.starts_with("APPDATA=") ||
          text.starts_with("QT_QPA_PLATFORM=") || text.starts_with("KELVRA_AUDIO_HOST=") ||
          text.starts_with("TSAN_OPTIONS=")) {
        continue;
      }
      variables.emplace_back(text);
    }
    variables.push_back("QT_QPA_PLATFORM=offscreen");
    variables.push_back("APPDATA=" + folder_.path().string());
    if (capture == CaptureProgram::Fake) variables.push_back("KELVRA_AUDIO_HOST=" + capture_.path().string());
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
    std::string program = KELVRA_PROGRAM;
    char* arguments[] = {program.data(), nullptr};
    spawned_ = posix_spawn(&pid_, program.c_str(), &actions, nullptr, arguments, environment.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ProgramChild() {
    if (pid_ > 0 && !exit_status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool spawned() const { return spawned_; }
  std::filesystem::path out() const { return folder_.path() / "out.txt"; }
  std::filesystem::path err() const { return folder_.path() / "err.txt"; }
  bool wait_for_line(std::string_view prefix) {
    return kelvra::testing::wait_until([&] { return has_line_starting(read_lines(out()), prefix) || ended(); },
                                       std::chrono::seconds(120)) &&
           has_line_starting(read_lines(out()), prefix);
  }
  void signal(int number) const { kill(pid_, number); }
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
  std::optional<int> wait_for_end() {
    kelvra::testing::wait_until([&] { return ended(); }, std::chrono::seconds(120));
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
  // During start-up (the first line) and once the loop runs (the last).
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
    EXPECT_EQ(main_lines, (std::vector<std::string>{"KELVRA_UI ", "KELVRA_DEVICES ", "KELVRA_HELPER ",
                                                    "KELVRA_OUTPUT opened=", "KELVRA_CREDENTIALS ",
                                                    "KELVRA_WINDOW "}))
        << ::testing::PrintToString(out);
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
  const auto took = std::chrono::steady_clock::now() - quit_at;
  kill(daemon.pid(), SIGCONT);
  ASSERT_TRUE(listing_waits) << threads;
  ASSERT_TRUE(status.has_value()) << child.threads() << ::testing::PrintToString(read_lines(child.err()));
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  // A bound on a hang: before, the listing held the exit 9 to 10 s.
  EXPECT_LT(took, std::chrono::seconds(5))
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  RecordProperty("exit_after_sigterm_ms",
                 static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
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

}  // namespace
}  // namespace kelvra::app::controller
