// The kelvra program as a child, offscreen, on the fixture's sound server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/fake_capture/fake_capture_program.h"
#include "testing/temporary_folder.h"
#include "testing/wait_until.h"

extern char** environ;

namespace kelvra::app {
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

// kelvra with the test's environment, offscreen, its data in a folder of
// its own, its standard output and error in files.
class ProgramChild {
 public:
  ProgramChild() {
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
    variables.push_back("KELVRA_AUDIO_HOST=" + capture_.path().string());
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
    ASSERT_TRUE(status.has_value());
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

}  // namespace
}  // namespace kelvra::app
