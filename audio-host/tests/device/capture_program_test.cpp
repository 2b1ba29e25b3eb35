#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "audio-host/host_events.h"
#include "audio-host/tests/device/program_runner.h"
#include "audio/tests/sine_fit.h"
#include "platform/linux/proc_process_list.h"
#include "testing/pulse/private_pulse.h"

namespace kelvra::audio_host {
namespace {

using test_programs::DetachedProcess;
using test_programs::ProgramRun;

constexpr double tone_hz = 750.0;  // far from the fixture microphone's 1 kHz square wave and its harmonics
constexpr double tone_amplitude = 0.25;
constexpr std::uint32_t rate_hz = 48000;
constexpr std::size_t analysed_samples = rate_hz / 2;

std::string self_pid() { return std::to_string(getpid()); }

// 60 s of the tone as 16-bit mono, written once per run of the tests.
const std::string& tone_file() {
  static const std::string path = [] {
    auto file = std::filesystem::temp_directory_path() / ("kelvra-audio-host-tone-" + self_pid() + ".raw");
    std::ofstream out(file, std::ios::binary);
    for (std::size_t i = 0; i < rate_hz * 60; ++i) {
      const double value = tone_amplitude * std::sin(2.0 * std::numbers::pi * tone_hz * i / rate_hz);
      const auto sample = static_cast<std::int16_t>(std::lround(value * 32767));
      out.put(static_cast<char>(sample & 0xff)).put(static_cast<char>((sample >> 8) & 0xff));
    }
    return file.string();
  }();
  return path;
}

kelvra::testing::ProgramResult run_host(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), KELVRA_AUDIO_HOST_PROGRAM);
  return kelvra::testing::run_program(arguments);
}

struct ListedProcess {
  std::string exe;
  std::uint64_t start_time = 0;
};

// The row of `pid` in the program's --list output, once it has one.
std::optional<ListedProcess> wait_until_listed(pid_t pid) {
  const auto end = std::chrono::steady_clock::now() + test_programs::deadline;
  while (std::chrono::steady_clock::now() < end) {
    auto listed = run_host({"--list"});
    if (listed.exit_code != 0) continue;
    const auto rows = nlohmann::json::parse(listed.out, nullptr, false);
    if (!rows.is_array()) continue;
    for (const auto& row : rows) {
      if (row.value("id", "") == "pid:" + std::to_string(pid)) {
        return ListedProcess{row["exe"].get<std::string>(), row["start_time"].get<std::uint64_t>()};
      }
    }
  }
  return std::nullopt;
}

// The tone stretch of the PCM: from the first loud sample on.
std::vector<float> tone_part(const std::string& pcm) {
  std::vector<float> samples;
  for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
    const auto value = static_cast<std::int16_t>(static_cast<std::uint8_t>(pcm[i]) |
                                                 (static_cast<std::uint8_t>(pcm[i + 1]) << 8));
    if (samples.empty() && std::abs(value) < 1000) continue;
    samples.push_back(static_cast<float>(value) / 32767.0f);
  }
  return samples;
}

class CaptureProgram : public ::testing::Test {
 protected:
  void play_tone() {
    player.emplace(std::vector<std::string>{"/usr/bin/pacat", "--raw", "--format=s16le", "--rate=48000",
                                            "--channels=1", "--latency-msec=20", tone_file()});
    ASSERT_GT(player->pid(), 0);
    listed = wait_until_listed(player->pid());
    ASSERT_TRUE(listed) << "the player never appeared in --list";
  }
  std::vector<std::string> player_target() const {
    return {KELVRA_AUDIO_HOST_PROGRAM, "--target", "pid:" + std::to_string(player->pid()), "--exclude-pids",
            self_pid(), "--expected-exe", listed->exe, "--expected-start", std::to_string(listed->start_time)};
  }
  // Reads until half a second of the tone has arrived.
  static std::vector<float> hear_tone(ProgramRun& host) {
    std::vector<float> tone;
    for (std::size_t wanted = analysed_samples * 2; tone.size() < analysed_samples; wanted += rate_hz) {
      const std::string& pcm = host.read_output(wanted);
      if (pcm.size() < wanted) break;
      tone = tone_part(pcm);
    }
    tone.resize(std::min(tone.size(), analysed_samples));
    return tone;
  }
  static void expect_clean_stop(ProgramRun& host, int signal_number) {
    host.signal(signal_number);
    EXPECT_EQ(host.wait_for_exit(), 0) << host.errors();
    const auto lines = host.error_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), format_event_line());
    EXPECT_EQ(host.errors().find(R"("event":"error")"), std::string::npos) << host.errors();
  }

  std::optional<DetachedProcess> player;
  std::optional<ListedProcess> listed;
};

TEST_F(CaptureProgram, ListShowsThePlayingClient) {
  play_tone();
  EXPECT_EQ(listed->exe, std::filesystem::canonical("/usr/bin/pacat").string());
  auto identity = platform::ProcProcessList().read_identity(static_cast<std::uint32_t>(player->pid()));
  ASSERT_TRUE(identity);
  EXPECT_EQ(listed->start_time, identity->start_time);

  auto result = run_host({"--list"});
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_FALSE(result.out.empty());
  EXPECT_EQ(result.out.back(), ']') << "no line break after the array";
  const auto rows = nlohmann::json::parse(result.out, nullptr, false);
  ASSERT_TRUE(rows.is_array()) << result.out;
  for (const auto& row : rows) {
    EXPECT_EQ(row.value("label", ""), std::filesystem::path(row.value("exe", "")).filename().string());
    EXPECT_EQ(row["active"], false);
  }
}

TEST_F(CaptureProgram, StreamsTheToneOfOneProcess) {
  play_tone();
  ProgramRun host(player_target());
  const auto tone = hear_tone(host);
  ASSERT_EQ(tone.size(), analysed_samples) << host.errors();
  const auto fit = audio::testing::fit_sine(tone, tone_hz, rate_hz);
  EXPECT_NEAR(fit.amplitude, tone_amplitude, 0.05);
  EXPECT_GT(fit.snr_db, 30.0);
  expect_clean_stop(host, SIGTERM);
}

TEST_F(CaptureProgram, SystemCaptureHearsTheTone) {
  play_tone();
  ProgramRun host({KELVRA_AUDIO_HOST_PROGRAM, "--target", "system", "--exclude-pids", self_pid()});
  const auto tone = hear_tone(host);
  ASSERT_EQ(tone.size(), analysed_samples) << host.errors();
  // Other tests may play into the same sink: only the tone's own level counts.
  EXPECT_NEAR(audio::testing::fit_sine(tone, tone_hz, rate_hz).amplitude, tone_amplitude, 0.08);
  expect_clean_stop(host, SIGINT);
}

TEST_F(CaptureProgram, ClosingTheReaderEndsTheCaptureNormally) {
  play_tone();
  ProgramRun host(player_target());
  ASSERT_GE(host.read_output(1920).size(), 1920u) << host.errors();
  host.close_output();
  EXPECT_EQ(host.wait_for_exit(), 0) << host.errors();
  EXPECT_EQ(host.errors().find(R"("event":"error")"), std::string::npos) << host.errors();
}

TEST_F(CaptureProgram, TheTargetEndingIsAnError) {
  play_tone();
  ProgramRun host(player_target());
  ASSERT_GE(host.read_output(1920).size(), 1920u) << host.errors();
  player->stop();
  EXPECT_EQ(host.wait_for_exit(), 1);
  const auto lines = host.error_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), error_event_line("selected process exited"));
}

TEST_F(CaptureProgram, RefusedTargetsEndWithTheErrorLine) {
  play_tone();
  DetachedProcess silent({"/bin/sleep", "60"});
  auto silent_identity = platform::ProcProcessList().read_identity(static_cast<std::uint32_t>(silent.pid()));
  ASSERT_TRUE(silent_identity);
  pid_t dead = 0;
  char true_program[] = "/bin/true";
  char* true_argv[] = {true_program, nullptr};
  ASSERT_EQ(posix_spawn(&dead, true_program, nullptr, nullptr, true_argv, environ), 0);
  waitpid(dead, nullptr, 0);

  const std::string player_pid = "pid:" + std::to_string(player->pid());
  const std::string start = std::to_string(listed->start_time);
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--target", "pid:" + std::to_string(silent.pid()), "--exclude-pids", self_pid(), "--expected-exe",
        silent_identity->exe, "--expected-start", std::to_string(silent_identity->start_time)},
       "activate process loopback: the selected process plays no audio"},
      {{"--target", player_pid, "--exclude-pids", self_pid(), "--expected-exe", "/usr/bin/parec", "--expected-start",
        start},
       "selected process identity changed; refresh the process list"},
      {{"--target", player_pid, "--exclude-pids", self_pid(), "--expected-exe", listed->exe, "--expected-start",
        std::to_string(listed->start_time + 1)},
       "selected process identity changed; refresh the process list"},
      {{"--target", "pid:" + std::to_string(dead), "--exclude-pids", self_pid(), "--expected-exe", "/bin/true",
        "--expected-start", "1"},
       "selected process is no longer present"},
      {{"--target", "pid:" + self_pid(), "--exclude-pids", self_pid(), "--expected-exe", "/x", "--expected-start", "1"},
       "selected process tree includes the translator or belongs to it"},
      {{"--target", player_pid, "--exclude-pids", "1", "--expected-exe", listed->exe, "--expected-start", start},
       "excluded PID must be the helper's parent application"},
      {{"--target", "system"}, "one excluded parent PID is required"},
  };
  for (const Case& c : cases) {
    auto result = run_host(c.arguments);
    EXPECT_EQ(result.exit_code, 1) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    EXPECT_EQ(result.err, error_event_line(c.message) + "\n");
  }
}

}  // namespace
}  // namespace kelvra::audio_host
