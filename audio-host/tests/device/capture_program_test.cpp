#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <span>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "audio-host/host_events.h"
#include "audio-host/tests/device/program_runner.h"
#include "audio/tests/sine_fit.h"
#include "platform/linux/proc_process_list.h"
#include "testing/hang_bound.h"
#include "testing/joined_thread.h"
#include "testing/pulse/pipewire_links.h"
#include "testing/pulse/private_pulse.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/pulse/pulse_proxy.h"
#include "testing/temporary_folder.h"
#include "testing/wait_until.h"

namespace kelvra::audio_host {
namespace {

using test_programs::DetachedProcess;
using test_programs::ProgramRun;

// Whole numbers of cycles in the 20 ms analysis windows keep the tones apart
// from each other and from the fixture microphone's 1 kHz square wave. The
// system capture hears what the other tests play as well, so it has a tone
// of its own.
constexpr double tone_hz = 750.0;
constexpr double second_tone_hz = 1250.0;
constexpr double system_tone_hz = 650.0;
constexpr double parent_tone_hz = 1150.0;
constexpr double tone_amplitude = 0.25;
constexpr std::uint32_t rate_hz = 48000;
constexpr std::size_t analysed_samples = rate_hz / 2;

std::string self_pid() { return std::to_string(getpid()); }

// A folder of this test process's own, removed when the process ends.
std::filesystem::path scratch_folder() {
  struct Folder {
    Folder() : path(std::filesystem::temp_directory_path() / ("kelvra-audio-host-test-" + self_pid())) {
      std::filesystem::create_directories(path);
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
  };
  static const Folder folder;
  return folder.path;
}

// 30 s of a sine as 16-bit mono, written once per test process.
std::string tone_file(double frequency_hz) {
  const auto file = scratch_folder() / ("tone-" + std::to_string(std::lround(frequency_hz)) + ".raw");
  if (!std::filesystem::exists(file)) {
    std::ofstream out(file, std::ios::binary);
    for (std::size_t i = 0; i < rate_hz * 30; ++i) {
      const double value = tone_amplitude * std::sin(2.0 * std::numbers::pi * frequency_hz * i / rate_hz);
      const auto sample = static_cast<std::int16_t>(std::lround(value * 32767));
      out.put(static_cast<char>(sample & 0xff)).put(static_cast<char>((sample >> 8) & 0xff));
    }
  }
  return file.string();
}

// A player that asks for `latency_ms` of buffering; none: the server's own.
std::vector<std::string> pacat(double frequency_hz, std::optional<int> latency_ms = 200) {
  std::vector<std::string> arguments{"/usr/bin/pacat", "--raw", "--format=s16le", "--rate=48000", "--channels=1"};
  if (latency_ms) arguments.push_back("--latency-msec=" + std::to_string(*latency_ms));
  arguments.push_back(tone_file(frequency_hz));
  return arguments;
}

std::string joined(const std::vector<std::string>& words) {
  std::string line;
  for (const auto& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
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

// Whether a child of `parent` shows in --list.
bool eventually_listed_child_of(pid_t parent) {
  const auto end = std::chrono::steady_clock::now() + test_programs::deadline;
  const platform::ProcProcessList processes;
  while (std::chrono::steady_clock::now() < end) {
    auto listed = run_host({"--list"});
    const auto rows = nlohmann::json::parse(listed.out, nullptr, false);
    auto snapshot = processes.snapshot();
    if (!rows.is_array() || !snapshot) continue;
    for (const auto& entry : *snapshot) {
      if (entry.parent_pid != static_cast<std::uint32_t>(parent)) continue;
      for (const auto& row : rows) {
        if (row.value("id", "") == "pid:" + std::to_string(entry.pid)) return true;
      }
    }
  }
  return false;
}

// The capture's 16-bit mono PCM as samples.
std::vector<float> pcm_samples(const std::string& pcm) {
  std::vector<float> samples;
  samples.reserve(pcm.size() / 2);
  for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
    const auto value = static_cast<std::int16_t>(static_cast<std::uint8_t>(pcm[i]) |
                                                 (static_cast<std::uint8_t>(pcm[i + 1]) << 8));
    samples.push_back(static_cast<float>(value) / 32767.0f);
  }
  return samples;
}

// The tone stretch of the PCM: from the first loud sample on.
std::vector<float> tone_part(const std::string& pcm) {
  std::vector<float> samples = pcm_samples(pcm);
  const auto first =
      std::find_if(samples.begin(), samples.end(), [](float value) { return std::abs(value) >= 1000.0f / 32767.0f; });
  samples.erase(samples.begin(), first);
  return samples;
}

// The median fit over 20 ms windows: a player's underrun under load leaves a
// short gap that would spoil one fit over the whole stretch.
audio::testing::SineFit typical_fit(std::span<const float> samples, double frequency_hz) {
  constexpr std::size_t window = rate_hz / 50;
  std::vector<double> amplitudes, ratios;
  for (std::size_t start = 0; start + window <= samples.size(); start += window) {
    const auto fit = audio::testing::fit_sine(samples.subspan(start, window), frequency_hz, rate_hz);
    amplitudes.push_back(fit.amplitude);
    ratios.push_back(fit.snr_db);
  }
  if (amplitudes.empty()) return {};
  auto median = [](std::vector<double>& values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
  };
  return {median(amplitudes), median(ratios)};
}

class CaptureProgram : public ::testing::Test {
 protected:
  void play_tone(double frequency_hz = tone_hz, std::optional<int> latency_ms = 200) {
    player.emplace(pacat(frequency_hz, latency_ms));
    ASSERT_GT(player->pid(), 0);
    listed = wait_until_listed(player->pid());
    ASSERT_TRUE(listed) << "the player never appeared in --list";
  }
  std::vector<std::string> player_target() const {
    return {KELVRA_AUDIO_HOST_PROGRAM, "--target", "pid:" + std::to_string(player->pid()), "--exclude-pids",
            self_pid(), "--expected-exe", listed->exe, "--expected-start", std::to_string(listed->start_time)};
  }
  // Reads until `samples` of sound (half a second by default) have arrived.
  static std::vector<float> hear_tone(ProgramRun& host, std::size_t samples = analysed_samples) {
    std::vector<float> tone;
    for (std::size_t wanted = samples * 2; tone.size() < samples; wanted += rate_hz) {
      const std::string& pcm = host.read_output(wanted);
      if (pcm.size() < wanted) break;
      tone = tone_part(pcm);
    }
    tone.resize(std::min(tone.size(), samples));
    return tone;
  }
  // The stop handler is in place once the format line is out.
  static void expect_clean_stop(ProgramRun& host, int signal_number) {
    ASSERT_TRUE(host.wait_for_error_text(format_event_line())) << host.errors();
    host.signal(signal_number);
    EXPECT_EQ(host.wait_for_exit(), 0) << host.errors();
    const auto lines = host.error_lines();
    const auto first_event = std::find_if(lines.begin(), lines.end(), [](const auto& line) { return line.starts_with('{'); });
    ASSERT_NE(first_event, lines.end()) << host.errors();
    EXPECT_EQ(*first_event, format_event_line());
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
  // Labelled with the name the player gives itself (pacat: its file's).
  for (const auto& row : rows) {
    EXPECT_FALSE(row.value("label", "").empty());
    if (row.value("id", "") == "pid:" + std::to_string(player->pid())) {
      EXPECT_EQ(row.value("label", ""), "pacat");
    }
    EXPECT_EQ(row["active"], false);
  }
}

// A Flatpak client tells the server its id inside its own pid namespace (1
// here): the row and the capture are its process as this system sees it.
TEST_F(CaptureProgram, ASandboxedClientIsListedAndCaptured) {
  // Two sandboxes running one binary cannot be told apart, and the other
  // server's lane runs this test at the same time: the player gets a name
  // of its own.
  const kelvra::testing::TemporaryFolder bin("kelvra-sandboxed");
  const std::filesystem::path player = bin.path() / ("pacat-" + std::to_string(::getpid()));
  std::filesystem::copy_file("/usr/bin/pacat", player);
  std::vector<std::string> sandboxed = {"/usr/bin/unshare", "--pid", "--fork", "--mount-proc", "--kill-child"};
  std::vector<std::string> player_words = pacat(tone_hz);
  player_words.front() = player.string();
  for (std::string& word : player_words) sandboxed.push_back(std::move(word));
  const kelvra::testing::ProgramResult probe = kelvra::testing::run_program({"/usr/bin/unshare", "--pid", "--fork",
                                                                              "--mount-proc", "/bin/true"});
  if (probe.exit_code != 0) GTEST_SKIP() << "no pid namespace for this user: " << probe.err;
  DetachedProcess sandbox(sandboxed);
  ASSERT_GT(sandbox.pid(), 0);
  // The player is the sandbox's first process, the child of unshare.
  std::optional<std::uint32_t> inner;
  const platform::ProcProcessList processes;
  ASSERT_TRUE(kelvra::testing::wait_until([&] {
    auto snapshot = processes.snapshot();
    if (!snapshot) return false;
    for (const auto& entry : *snapshot) {
      if (entry.parent_pid == static_cast<std::uint32_t>(sandbox.pid())) inner = entry.pid;
    }
    return inner.has_value();
  }));
  auto listed_row = wait_until_listed(static_cast<pid_t>(*inner));
  ASSERT_TRUE(listed_row) << "the sandboxed player never appeared in --list";
  EXPECT_EQ(listed_row->exe, std::filesystem::canonical(player).string());

  ProgramRun host({KELVRA_AUDIO_HOST_PROGRAM, "--target", "pid:" + std::to_string(*inner), "--exclude-pids",
                   self_pid(), "--expected-exe", listed_row->exe, "--expected-start",
                   std::to_string(listed_row->start_time)});
  const auto tone = hear_tone(host);
  ASSERT_EQ(tone.size(), analysed_samples) << host.errors();
  EXPECT_NEAR(typical_fit(tone, tone_hz).amplitude, tone_amplitude, 0.05);
  expect_clean_stop(host, SIGTERM);
}

// Two sandboxes running one program (a second copy of a Flatpak meeting
// app, a browser's nested helpers) state the same id and binary: neither
// stream has a process, and each is listed and captured by its sink input.
TEST_F(CaptureProgram, StreamsOfTwoSandboxesOfOneProgramAreListedAndCapturedByTheirSinkInput) {
  const kelvra::testing::ProgramResult probe = kelvra::testing::run_program({"/usr/bin/unshare", "--pid", "--fork",
                                                                              "--mount-proc", "/bin/true"});
  if (probe.exit_code != 0) GTEST_SKIP() << "no pid namespace for this user: " << probe.err;
  // A name of its own: the other server's lane runs this test at the same time.
  const kelvra::testing::TemporaryFolder bin("kelvra-sandboxed");
  const std::filesystem::path player = bin.path() / ("pacat-twice-" + std::to_string(::getpid()));
  std::filesystem::copy_file("/usr/bin/pacat", player);
  auto sandboxed = [&](double frequency_hz) {
    std::vector<std::string> words = {"/usr/bin/unshare", "--pid", "--fork", "--mount-proc", "--kill-child"};
    std::vector<std::string> player_words = pacat(frequency_hz);
    player_words.front() = player.string();
    for (std::string& word : player_words) words.push_back(std::move(word));
    return words;
  };
  DetachedProcess first(sandboxed(tone_hz));
  DetachedProcess second(sandboxed(second_tone_hz));
  ASSERT_GT(first.pid(), 0);
  ASSERT_GT(second.pid(), 0);

  nlohmann::json rows;
  ASSERT_TRUE(kelvra::testing::wait_until([&] {
    auto listed = run_host({"--list"});
    auto all = nlohmann::json::parse(listed.out, nullptr, false);
    if (!all.is_array()) return false;
    rows = nlohmann::json::array();
    for (const auto& row : all) {
      if (row.value("exe", "") == std::filesystem::canonical(player).string()) rows.push_back(row);
    }
    return rows.size() == 2;
  })) << "the sandboxes' streams were not both listed: " << rows.dump();
  for (const auto& row : rows) {
    EXPECT_TRUE(row.value("id", "").starts_with("stream:")) << row.dump();
    EXPECT_EQ(row.value("label", ""), player.filename().string()) << row.dump();
  }

  ProgramRun host({KELVRA_AUDIO_HOST_PROGRAM, "--target", rows[0].value("id", ""), "--exclude-pids", self_pid(),
                   "--expected-exe", rows[0].value("exe", "")});
  const auto tone = hear_tone(host);
  ASSERT_EQ(tone.size(), analysed_samples) << host.errors();
  // One sandbox's tone, alone.
  const double first_heard = typical_fit(tone, tone_hz).amplitude;
  const double second_heard = typical_fit(tone, second_tone_hz).amplitude;
  EXPECT_NEAR(std::max(first_heard, second_heard), tone_amplitude, 0.05);
  EXPECT_LT(std::min(first_heard, second_heard), 0.01);

  // The stream ends with its player.
  (first_heard > second_heard ? first : second).stop();
  EXPECT_EQ(host.wait_for_exit(), 1);
  const auto lines = host.error_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), error_event_line("selected process exited"));
}

TEST_F(CaptureProgram, StreamsTheToneOfOneProcess) {
  play_tone();
  ProgramRun host(player_target());
  const auto tone = hear_tone(host);
  ASSERT_EQ(tone.size(), analysed_samples) << host.errors();
  const auto fit = typical_fit(tone, tone_hz);
  EXPECT_NEAR(fit.amplitude, tone_amplitude, 0.05);
  EXPECT_GT(fit.snr_db, 30.0);
  expect_clean_stop(host, SIGTERM);
}

// What the parent's own tree plays (here a player this test started, as the
// main program's translation would be) is left out; a player of another
// tree is heard. On a server of its own: beside the other tests' tones the
// clamp of the mono mix makes 650 + 1250 - 750 = 1150 Hz, the parent's.
TEST_F(CaptureProgram, SystemCaptureHearsOthersButNotTheParentsTree) {
  kelvra::testing::PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  ProgramRun own_player(pacat(parent_tone_hz));
  ASSERT_TRUE(wait_until_listed(own_player.pid()));
  play_tone(system_tone_hz);
  ProgramRun host({KELVRA_AUDIO_HOST_PROGRAM, "--target", "system", "--exclude-pids", self_pid()});
  // Other tests may play into the same sink, and on a loaded machine the
  // tone's stream may deliver only after a while: the tone is looked for in
  // what comes, a quarter second at a time, for up to ten seconds of audio.
  // Where it is heard, the parent's tone is not.
  constexpr std::size_t step = analysed_samples / 2;
  bool heard = false;
  std::size_t read = 0;
  for (std::size_t wanted = analysed_samples; !heard && wanted <= 10 * rate_hz; wanted += step) {
    const std::string& pcm = host.read_output(wanted * 2);
    if (pcm.size() < wanted * 2) break;
    const auto sound = pcm_samples(pcm);
    for (; !heard && read + analysed_samples <= sound.size(); read += step) {
      const std::span<const float> window(sound.data() + read, analysed_samples);
      if (std::abs(typical_fit(window, system_tone_hz).amplitude - tone_amplitude) > 0.05) continue;
      heard = true;
      EXPECT_LT(typical_fit(window, parent_tone_hz).amplitude, 0.01) << "at sample " << read;
    }
  }
  EXPECT_TRUE(heard) << "the other tree's tone was not heard in " << read << " samples; " << host.errors();
  expect_clean_stop(host, SIGINT);
}

// A headset plugged in becomes the default sink and the meeting program moves
// over to it; unplugged, it goes back. The other party plays alone at the
// server's default buffering, the hardest case for a sink that renders in
// long blocks. On a server of its own, since the default sink changes.
TEST_F(CaptureProgram, SystemCaptureFollowsTheDefaultSink) {
  kelvra::testing::PrivatePulseDaemon daemon({.rescue_streams = true});
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  kelvra::testing::ScratchSink headset("Headset", 48000, 2, daemon.server());
  ASSERT_TRUE(headset.loaded());
  const std::string speakers = "kelvra_listen_cable";

  play_tone(system_tone_hz, std::nullopt);
  ProgramRun host({KELVRA_AUDIO_HOST_PROGRAM, "--target", "system", "--exclude-pids", self_pid()});
  ASSERT_EQ(hear_tone(host).size(), analysed_samples) << host.errors();

  // What plays on the default goes along, as players that follow it do (the
  // test microphone's feeder stays). The daemon is a stock one: without
  // stream rescue pipewire-pulse refuses to move any stream.
  auto column = [](const std::string& line, std::size_t n) {
    std::istringstream fields(line);
    std::string field;
    for (std::size_t i = 0; i <= n; ++i) std::getline(fields, field, '\t');
    return field;
  };
  std::string current = speakers;
  auto switch_to = [&](const std::string& sink) {
    std::string left;
    std::istringstream sinks(daemon.pactl({"list", "short", "sinks"}).out);
    for (std::string line; std::getline(sinks, line);) {
      if (column(line, 1) == current) left = column(line, 0);
    }
    ASSERT_FALSE(left.empty()) << current;
    ASSERT_EQ(daemon.pactl({"set-default-sink", sink}).exit_code, 0);
    std::istringstream inputs(daemon.pactl({"list", "short", "sink-inputs"}).out);
    for (std::string line; std::getline(inputs, line);) {
      if (column(line, 1) != left) continue;
      const auto moved = daemon.pactl({"move-sink-input", column(line, 0), sink});
      ASSERT_EQ(moved.exit_code, 0) << line << ": " << moved.err;
    }
    current = sink;
  };
  // Each switch gets the two seconds of output that follow the moment it
  // was made; what the capture delivers lags that moment, so its loss lies
  // inside. The silence that stands in for a gap keeps the output's pace,
  // so the loss is counted as 10 ms windows without the tone.
  constexpr std::size_t bytes_per_second = rate_hz * 2;
  constexpr std::size_t stretch_bytes = 2 * bytes_per_second;
  const std::size_t first_at = host.read_output(0).size() + bytes_per_second / 50;
  ASSERT_GE(host.read_output(first_at).size(), first_at) << host.errors();
  switch_to(headset.name());
  ASSERT_GE(host.read_output(first_at + stretch_bytes).size(), first_at + stretch_bytes) << host.errors();
  const std::size_t second_at = host.output().size();
  switch_to(speakers);
  const std::string& pcm = host.read_output(second_at + stretch_bytes);
  ASSERT_GE(pcm.size(), second_at + stretch_bytes) << host.errors();

  auto lost_ms = [&](std::size_t from) {
    constexpr std::size_t window = rate_hz / 100;
    std::vector<float> samples;
    for (std::size_t i = from & ~std::size_t{1}; i + 1 < from + stretch_bytes; i += 2) {
      const auto value = static_cast<std::int16_t>(static_cast<std::uint8_t>(pcm[i]) |
                                                   (static_cast<std::uint8_t>(pcm[i + 1]) << 8));
      samples.push_back(static_cast<float>(value) / 32767.0f);
    }
    std::size_t quiet = 0;
    for (std::size_t start = 0; start + window <= samples.size(); start += window) {
      const std::span<const float> part(samples.data() + start, window);
      if (audio::testing::fit_sine(part, system_tone_hz, rate_hz).amplitude < 0.1) ++quiet;
    }
    return quiet * 10;
  };
  const std::size_t lost_first = lost_ms(first_at);
  const std::size_t lost_second = lost_ms(second_at);
  std::printf("tone lost at the switches: %zu ms, %zu ms\n", lost_first, lost_second);
  // The aim is under 100 ms a switch; the bound leaves room for a loaded machine.
  EXPECT_LE(lost_first, 150u);
  EXPECT_LE(lost_second, 150u);
  expect_clean_stop(host, SIGTERM);
}

// After a thaw the sink catches up on the frozen time at once, mostly with
// the player's underrun: the tone comes back some seconds on, later on a
// slow machine. Each further second of output is looked at until its last
// half second holds the tone; false when 20 s bring none.
bool tone_comes_back(ProgramRun& host, double frequency_hz) {
  constexpr std::size_t bytes_per_second = rate_hz * 2;
  const std::size_t thawed_at = host.read_output(0).size();
  for (std::size_t seconds = 1; seconds <= 20; ++seconds) {
    const std::string& pcm = host.read_output(thawed_at + seconds * bytes_per_second);
    if (pcm.size() < thawed_at + seconds * bytes_per_second) return false;
    const std::vector<float> last = pcm_samples(pcm.substr((pcm.size() - bytes_per_second / 2) & ~std::size_t{1}));
    if (std::abs(typical_fit(last, frequency_hz).amplitude - tone_amplitude) <= 0.05) return true;
  }
  return false;
}

// The server freezes just as the capture lists the playback streams (the
// capture is held while a change is announced, then the server is stopped
// before the capture may ask), past the listing's deadline. The capture
// keeps its streams, lists again once the server answers, and goes on.
TEST_F(CaptureProgram, AListingThatTimesOutIsAStalledServer) {
  kelvra::testing::PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  play_tone(system_tone_hz);
  ProgramRun host({KELVRA_AUDIO_HOST_PROGRAM, "--target", "system", "--exclude-pids", self_pid()});
  ASSERT_EQ(hear_tone(host).size(), analysed_samples) << host.errors();

  const std::string inputs = daemon.pactl({"list", "short", "sink-inputs"}).out;
  const std::string first_input = inputs.substr(0, inputs.find('\t'));
  ASSERT_FALSE(first_input.empty()) << inputs;
  host.signal(SIGSTOP);
  ASSERT_EQ(daemon.pactl({"set-sink-input-volume", first_input, "99%"}).exit_code, 0);
  // The server sends its change events a loop pass after the answer: one
  // more round trip and the event waits in the capture's socket.
  ASSERT_EQ(daemon.pactl({"info"}).exit_code, 0);
  ASSERT_EQ(::kill(daemon.pid(), SIGSTOP), 0);
  host.signal(SIGCONT);
  // Longer than the capture waits for one answer.
  std::this_thread::sleep_for(std::chrono::milliseconds(6500));
  ::kill(daemon.pid(), SIGCONT);

  EXPECT_TRUE(tone_comes_back(host, system_tone_hz)) << host.errors();
  expect_clean_stop(host, SIGTERM);
}

// The capture's record stream keeps a restore key of its own and opens at
// full volume: lowered in the mixer during one capture, which the server
// remembers, it is at full volume again at the next (a lowered capture only
// loses words of the other side).
TEST_F(CaptureProgram, ItsStreamHasARestoreKeyOfItsOwnAndOpensAtFullVolume) {
  kelvra::testing::PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  // A stock PulseAudio loads it; the private one starts bare. WirePlumber
  // restores streams by itself.
  if (!kelvra::testing::on_pipewire()) {
    ASSERT_EQ(daemon.pactl({"load-module", "module-stream-restore"}).exit_code, 0) << daemon.log();
  }
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  play_tone(system_tone_hz);
  struct Stream {
    std::string index;
    std::string application_id;
    double volume_percent = 0;
  };
  const auto find_stream = [&](const std::string& media_name) -> std::optional<Stream> {
    const auto streams = nlohmann::json::parse(daemon.pactl({"--format=json", "list", "source-outputs"}).out, nullptr, false);
    if (!streams.is_array()) return std::nullopt;
    for (const auto& stream : streams) {
      const auto& properties = stream.value("properties", nlohmann::json::object());
      const auto& volume = stream.value("volume", nlohmann::json::object());
      if (properties.value("media.name", "") != media_name || volume.empty()) continue;
      return Stream{std::to_string(stream.value("index", 0u)), properties.value("application.id", ""),
                    100.0 * volume.begin().value().value("value", 0) / 65536.0};
    }
    return std::nullopt;
  };
  const auto capture_stream = [&] { return find_stream("Meeting audio capture"); };
  const auto near = [](const std::optional<Stream>& stream, double percent) {
    return stream && std::abs(stream->volume_percent - percent) < 2;
  };

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("capture " + std::to_string(run + 1));
    ProgramRun host({KELVRA_AUDIO_HOST_PROGRAM, "--target", "system", "--exclude-pids", self_pid()});
    // Half a second of sound: by then the server has given the stream
    // whatever level it remembered.
    ASSERT_TRUE(host.wait_for_error_text(format_event_line())) << host.errors();
    ASSERT_GE(host.read_output(rate_hz).size(), rate_hz) << host.errors();
    std::optional<Stream> stream = capture_stream();
    ASSERT_TRUE(stream) << daemon.pactl({"list", "source-outputs"}).out;
    EXPECT_EQ(stream->application_id, "kelvra.meeting-capture");
    EXPECT_TRUE(near(stream, 100)) << stream->volume_percent;
    if (run == 0) {
      ASSERT_EQ(daemon.pactl({"set-source-output-volume", stream->index, "30%"}).exit_code, 0);
      ASSERT_TRUE(kelvra::testing::wait_until([&] { return near(capture_stream(), 30); }));
      // The server keeps a change a moment after it saw it: a recorder under
      // the same key comes back at the lowered level once it has.
      const bool remembered = kelvra::testing::wait_until([&] {
        DetachedProcess recorder({"/usr/bin/parec", "--stream-name=Remembered level",
                                  "--property=application.id=kelvra.meeting-capture", "/dev/null"});
        std::optional<Stream> found;
        kelvra::testing::wait_until([&] { return (found = find_stream("Remembered level")).has_value(); });
        return near(found, 30);
      });
      ASSERT_TRUE(remembered) << "the server never remembered the lowered level";
    }
    expect_clean_stop(host, SIGTERM);
  }
}

TEST_F(CaptureProgram, FollowsStreamsThatTheProcessTreeStartsLater) {
  // A shell plays one tone through a child, then, when told, a second tone
  // itself; the capture targets the shell.
  const auto fifo = scratch_folder() / "second-tone";
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  DetachedProcess shell({"/bin/sh", "-c", joined(pacat(tone_hz)) + " & read go < " + fifo.string() + "; exec " +
                                              joined(pacat(second_tone_hz))});
  ASSERT_GT(shell.pid(), 0);
  auto identity = platform::ProcProcessList().read_identity(static_cast<std::uint32_t>(shell.pid()));
  ASSERT_TRUE(identity);
  // The child's stream, listed under the child's own id.
  ASSERT_TRUE(eventually_listed_child_of(shell.pid()));

  ProgramRun host({KELVRA_AUDIO_HOST_PROGRAM, "--target", "pid:" + std::to_string(shell.pid()), "--exclude-pids",
                   self_pid(), "--expected-exe", identity->exe, "--expected-start",
                   std::to_string(identity->start_time)});
  auto first = hear_tone(host);
  ASSERT_EQ(first.size(), analysed_samples) << host.errors();
  EXPECT_NEAR(typical_fit(first, tone_hz).amplitude, tone_amplitude, 0.05);

  std::ofstream(fifo) << "go\n";
  ASSERT_TRUE(wait_until_listed(shell.pid()));
  // From here on both tones play; a second of output holds the new one.
  const std::size_t heard = host.output().size();
  const auto later = tone_part(host.read_output(heard + rate_hz * 2 * 2).substr(heard + rate_hz * 2));
  ASSERT_GE(later.size(), analysed_samples) << host.errors();
  const std::span<const float> window(later.data(), analysed_samples);
  EXPECT_NEAR(typical_fit(window, second_tone_hz).amplitude, tone_amplitude, 0.05);
  EXPECT_NEAR(typical_fit(window, tone_hz).amplitude, tone_amplitude, 0.05);
  expect_clean_stop(host, SIGTERM);
}

TEST_F(CaptureProgram, TheParentEndingEndsTheCaptureNormally) {
  // A shell stands in for the main program: it starts the capture and
  // reports its id, and the test then ends the shell.
  const auto errors = scratch_folder() / "parent-ends.err";
  ProgramRun parent({"/bin/sh", "-c", "\"$0\" --target system --exclude-pids $$ >/dev/null 2>\"$1\" & echo $!; wait",
                     KELVRA_AUDIO_HOST_PROGRAM, errors.string()});
  std::string reported = parent.read_output(1);
  while (reported.find('\n') == std::string::npos) {
    const std::size_t before = reported.size();
    reported = parent.read_output(before + 1);
    ASSERT_GT(reported.size(), before) << "the shell never reported the capture's id";
  }
  const auto host = static_cast<pid_t>(std::stol(reported));
  const int host_watch = static_cast<int>(syscall(SYS_pidfd_open, host, 0));
  ASSERT_GE(host_watch, 0);
  auto read_errors = [&] {
    std::ifstream in(errors);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto end = std::chrono::steady_clock::now() + test_programs::deadline;
  while (read_errors().find(format_event_line()) == std::string::npos && std::chrono::steady_clock::now() < end) {
    std::this_thread::yield();
  }
  ASSERT_NE(read_errors().find(format_event_line()), std::string::npos) << read_errors();

  parent.signal(SIGKILL);
  pollfd ended{host_watch, POLLIN, 0};
  EXPECT_EQ(poll(&ended, 1, static_cast<int>(std::chrono::milliseconds(test_programs::deadline).count())), 1);
  close(host_watch);
  EXPECT_EQ(read_errors().find(R"("event":"error")"), std::string::npos) << read_errors();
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

namespace kelvra::audio_host {
namespace {

using kelvra::testing::hang_bound;
using kelvra::testing::record_wait;

constexpr std::string_view first_block_line = "KELVRA_CAPTURE_FIRST_BLOCK ";
constexpr std::size_t output_bytes_per_second = rate_hz * 2;

struct FirstBlock {
  std::string sink_input;
  long after_start_ms = 0;
  long after_open_ms = 0;
};

// The capture's own stamps of each stream's first packet, in order.
std::vector<FirstBlock> first_blocks(const ProgramRun& host) {
  std::vector<FirstBlock> blocks;
  for (const std::string& line : host.error_lines()) {
    if (!line.starts_with(first_block_line)) continue;
    auto field = [&line](std::string_view name) {
      const std::size_t at = line.find(std::string(name) + "=");
      return at == std::string::npos ? std::string() : line.substr(at + name.size() + 1, line.find(' ', at) - at - name.size() - 1);
    };
    blocks.push_back({field("sink_input"), std::stol(field("after_start_ms")), std::stol(field("after_open_ms"))});
  }
  return blocks;
}

// Reads standard error until the capture stamped `count` first blocks; false
// when it never did.
bool wait_for_first_blocks(ProgramRun& host, std::size_t count) {
  return host.wait_for_errors([count](const std::string& errors) {
    std::size_t found = 0;
    for (std::size_t at = errors.find(first_block_line); at != std::string::npos;
         at = errors.find(first_block_line, at + 1)) {
      if (errors.find('\n', at) != std::string::npos) ++found;
    }
    return found >= count;
  });
}

// The share of 20 ms blocks that carry the tone's level.
double sound_share(std::string_view pcm) {
  constexpr std::size_t block_bytes = rate_hz / 50 * 2;
  std::size_t blocks = 0, loud = 0;
  for (std::size_t start = 0; start + block_bytes <= pcm.size(); start += block_bytes, ++blocks) {
    for (std::size_t i = start; i + 1 < start + block_bytes; i += 2) {
      const auto value = static_cast<std::int16_t>(static_cast<std::uint8_t>(pcm[i]) |
                                                   (static_cast<std::uint8_t>(pcm[i + 1]) << 8));
      if (std::abs(value) > 4000) {
        ++loud;
        break;
      }
    }
  }
  return blocks == 0 ? 0.0 : static_cast<double>(loud) / static_cast<double>(blocks);
}

class CaptureDelivery : public CaptureProgram {
 protected:
  std::vector<std::string> system_target() const {
    return {KELVRA_AUDIO_HOST_PROGRAM, "--target", "system", "--exclude-pids", self_pid()};
  }
};

// Ten starts of each kind: the capture's first packet comes within a second
// of its start (the capture's own stamp, so a slow reader does not count).
TEST_F(CaptureDelivery, TheFirstBlockComesWithinASecondOfEveryStart) {
  play_tone();
  const auto bound = hang_bound(std::chrono::milliseconds(1000));
  for (int start = 0; start < 10; ++start) {
    for (const auto& target : {player_target(), system_target()}) {
      ProgramRun host(target);
      ASSERT_TRUE(wait_for_first_blocks(host, 1)) << host.errors();
      const long after_start_ms = first_blocks(host).front().after_start_ms;
      RecordProperty("first_block_ms_" + std::to_string(start) + "_" + target[2], std::to_string(after_start_ms));
      EXPECT_LE(after_start_ms, bound.count()) << target[2] << " start " << start;
      expect_clean_stop(host, SIGTERM);
    }
  }
}

// A player opens a new stream as the capture starts (a meeting application
// joining a call): heard within a second of the player being told to play,
// for an application and for system audio, ten times each.
TEST_F(CaptureDelivery, ANewStreamRightAfterTheStartIsTakenUpWithinASecond) {
  constexpr auto taken_up_within = std::chrono::milliseconds(1000);
  const auto bound = hang_bound(taken_up_within);
  const auto fifo = scratch_folder() / "new-stream";
  for (int start = 0; start < 10; ++start) {
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    DetachedProcess shell({"/bin/sh", "-c", joined(pacat(tone_hz)) + " & read go < " + fifo.string() + "; " +
                                                joined(pacat(second_tone_hz))});
    ASSERT_GT(shell.pid(), 0);
    auto identity = platform::ProcProcessList().read_identity(static_cast<std::uint32_t>(shell.pid()));
    ASSERT_TRUE(identity);
    ASSERT_TRUE(eventually_listed_child_of(shell.pid()));
    ProgramRun app({KELVRA_AUDIO_HOST_PROGRAM, "--target", "pid:" + std::to_string(shell.pid()), "--exclude-pids",
                    self_pid(), "--expected-exe", identity->exe, "--expected-start",
                    std::to_string(identity->start_time)});
    const auto told = std::chrono::steady_clock::now();
    std::ofstream(fifo) << "go\n";
    ASSERT_TRUE(wait_for_first_blocks(app, 2)) << app.errors();
    EXPECT_LE(record_wait("new_app_stream_" + std::to_string(start), told, bound, taken_up_within), bound) << app.errors();
    expect_clean_stop(app, SIGTERM);

    ProgramRun system(system_target());
    ASSERT_TRUE(wait_for_first_blocks(system, 1)) << system.errors();
    const std::size_t heard = first_blocks(system).size();
    const auto played = std::chrono::steady_clock::now();
    DetachedProcess player(pacat(system_tone_hz));
    ASSERT_TRUE(wait_for_first_blocks(system, heard + 1)) << system.errors();
    EXPECT_LE(record_wait("new_system_stream_" + std::to_string(start), played, bound, taken_up_within), bound) << system.errors();
    expect_clean_stop(system, SIGTERM);
  }
}

// Cuts what the followed stream receives while the server goes on
// answering: PulseAudio's sink is suspended (its inputs are not rendered);
// on PipeWire the graph links into the capture's streams are taken away.
// Gives what undoes it, if anything.
std::function<void()> cut_followed_streams(const kelvra::testing::PrivatePulseDaemon& daemon) {
  if (!kelvra::testing::on_pipewire()) {
    const std::string sink = daemon.pactl({"get-default-sink"}).out;
    const std::string name = sink.substr(0, sink.find('\n'));
    EXPECT_EQ(daemon.pactl({"suspend-sink", name, "1"}).exit_code, 0);
    return [&daemon, name] { EXPECT_EQ(daemon.pactl({"suspend-sink", name, "0"}).exit_code, 0); };
  }
  // The capture's stream of a sink input reads the player's own node.
  const int cut = kelvra::testing::cut_pipewire_links(daemon, [](const auto& reader, const auto& producer) {
    return reader.value("application.id", "") == "kelvra.meeting-capture" &&
           producer.value("application.process.binary", "") == "pacat";
  });
  EXPECT_GT(cut, 0) << "no link into the capture's stream";
  return [] {};
}

TEST_F(CaptureDelivery, AStreamThatStopsDeliveringIsOpenedAgain) {
  kelvra::testing::PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  play_tone(system_tone_hz);
  ProgramRun host(system_target());
  ASSERT_TRUE(wait_for_first_blocks(host, 1)) << host.errors();
  const auto restore = cut_followed_streams(daemon);
  ASSERT_TRUE(host.wait_for_error_text("KELVRA_CAPTURE_STALLED")) << host.errors();
  restore();
  ASSERT_TRUE(wait_for_first_blocks(host, 2)) << host.errors();
  // Heard again: the last half second of the next second of output.
  const std::size_t at = host.read_output(0).size();
  const std::string& pcm = host.read_output(at + output_bytes_per_second * 2);
  ASSERT_GE(pcm.size(), at + output_bytes_per_second * 2) << host.errors();
  EXPECT_NEAR(typical_fit(tone_part(pcm.substr(pcm.size() - output_bytes_per_second / 2)), system_tone_hz).amplitude,
              tone_amplitude, 0.05)
      << host.errors();
  expect_clean_stop(host, SIGTERM);
}

// The sink input whose properties hold `property` ("name = \"value\""),
// once the server lists one.
std::optional<std::string> sink_input_with(const kelvra::testing::PrivatePulseDaemon& daemon, const std::string& property) {
  std::optional<std::string> found;
  const bool listed = kelvra::testing::wait_until([&] {
    const std::string text = daemon.pactl({"list", "sink-inputs"}).out;
    const std::size_t at = text.find(property);
    if (at == std::string::npos) return false;
    const std::size_t header = text.rfind("Sink Input #", at);
    if (header == std::string::npos) return false;
    const std::size_t digits = header + std::string_view("Sink Input #").size();
    found = text.substr(digits, text.find('\n', digits) - digits);
    return true;
  });
  return listed ? found : std::nullopt;
}

std::optional<std::string> sink_input_of(const kelvra::testing::PrivatePulseDaemon& daemon, pid_t pid) {
  return sink_input_with(daemon, "application.process.id = \"" + std::to_string(pid) + "\"");
}

// When the first stream other than `paused_input`'s delivered, after the
// capture's start; none when none did.
std::optional<long> first_block_beside(ProgramRun& host, const std::string& paused_input) {
  std::optional<long> at;
  host.wait_for_errors([&](const std::string&) {
    for (const FirstBlock& block : first_blocks(host)) {
      if (block.sink_input != paused_input) at = block.after_start_ms;
    }
    return at.has_value();
  });
  return at;
}

// A meeting program prepares streams it has not started yet (a browser as
// it joins a call); on PipeWire their monitors do not become ready while
// they stay paused. They hold back neither the stream that plays, for an
// application and for system audio, nor one that starts after them. On a
// server of its own: its tones would add to what the other tests' system
// captures hear.
TEST_F(CaptureDelivery, APausedStreamHoldsBackNoneThatPlays) {
  kelvra::testing::PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  const auto bound = hang_bound(std::chrono::milliseconds(1000));
  {
    DetachedProcess app({"/bin/sh", "-c", std::string(KELVRA_PAUSED_PLAYER) + " & " + joined(pacat(tone_hz))});
    ASSERT_GT(app.pid(), 0);
    auto identity = platform::ProcProcessList().read_identity(static_cast<std::uint32_t>(app.pid()));
    ASSERT_TRUE(identity);
    ASSERT_TRUE(eventually_listed_child_of(app.pid()));
    const auto paused = sink_input_with(daemon, "application.process.binary = \"kelvra-test-paused-player\"");
    ASSERT_TRUE(paused);
    ProgramRun host({KELVRA_AUDIO_HOST_PROGRAM, "--target", "pid:" + std::to_string(app.pid()), "--exclude-pids",
                     self_pid(), "--expected-exe", identity->exe, "--expected-start",
                     std::to_string(identity->start_time)});
    const auto first = first_block_beside(host, *paused);
    ASSERT_TRUE(first) << host.errors();
    RecordProperty("app_first_block_ms", std::to_string(*first));
    EXPECT_LE(*first, bound.count()) << host.errors();
    expect_clean_stop(host, SIGTERM);
    // The shell's paused player ends with the application.
    app.stop();
    EXPECT_TRUE(kelvra::testing::wait_until([&] {
      return daemon.pactl({"list", "sink-inputs"}).out.find("kelvra-test-paused-player") == std::string::npos;
    })) << "the paused player outlived its application";
  }

  play_tone(system_tone_hz);
  DetachedProcess paused_player({KELVRA_PAUSED_PLAYER});
  const auto paused = sink_input_of(daemon, paused_player.pid());
  ASSERT_TRUE(paused);
  ProgramRun host(system_target());
  const auto first = first_block_beside(host, *paused);
  ASSERT_TRUE(first) << host.errors();
  RecordProperty("system_first_block_ms", std::to_string(*first));
  EXPECT_LE(*first, bound.count()) << host.errors();

  // Another paused stream appears while the capture runs, and then one
  // that plays.
  DetachedProcess later_paused({KELVRA_PAUSED_PLAYER});
  ASSERT_TRUE(sink_input_of(daemon, later_paused.pid()));
  const std::size_t heard = first_blocks(host).size();
  const auto played = std::chrono::steady_clock::now();
  DetachedProcess later_player(pacat(second_tone_hz));
  ASSERT_TRUE(wait_for_first_blocks(host, heard + 1)) << host.errors();
  EXPECT_LE(record_wait("later_stream", played, bound, std::chrono::milliseconds(1000)), bound) << host.errors();
  expect_clean_stop(host, SIGTERM);
}

// A frozen server is no stalled stream: after a freeze past the stall
// limit the capture goes on with the streams it has, without reopening
// them; a stream that stops delivering while the server answers is still
// opened again.
TEST_F(CaptureDelivery, AFreezeIsNoStallButAStallIsReopened) {
  kelvra::testing::PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  play_tone(system_tone_hz);
  ProgramRun host(system_target());
  ASSERT_EQ(hear_tone(host).size(), analysed_samples) << host.errors();

  // The capture has to hear the server go silent and ask it something
  // before the thaw: 35 s is seven times its stall limit, and longer than
  // libpulse waits for a reply before it ends the whole connection.
  ASSERT_TRUE(daemon.signal(SIGSTOP));
  std::this_thread::sleep_for(std::chrono::seconds(35));
  ASSERT_TRUE(daemon.signal(SIGCONT));
  // Past the thaw: the tone again, then three seconds more, long enough
  // for a listing asked in the freeze to be answered and judged.
  ASSERT_TRUE(tone_comes_back(host, system_tone_hz)) << host.errors();
  const std::size_t thawed_at = host.read_output(0).size();
  ASSERT_GE(host.read_output(thawed_at + output_bytes_per_second * 3).size(), thawed_at + output_bytes_per_second * 3)
      << host.errors();
  EXPECT_EQ(host.errors().find("KELVRA_CAPTURE_STALLED"), std::string::npos) << host.errors();

  const auto restore = cut_followed_streams(daemon);
  EXPECT_TRUE(host.wait_for_error_text("KELVRA_CAPTURE_STALLED")) << host.errors();
  restore();
  expect_clean_stop(host, SIGTERM);
}

// A raised graph cycle (a common remedy for crackling) on a server of its
// own: the system capture hands on every frame of the other side, as many
// as real time brings, over a window of many cycles.
TEST_F(CaptureDelivery, SystemCaptureKeepsUpAtRaisedQuanta) {
  if (!kelvra::testing::on_pipewire()) GTEST_SKIP() << "a forced graph cycle is PipeWire's";
  constexpr auto window = std::chrono::seconds(15);
  for (const int quantum : {1024, 2048, 8192}) {
    kelvra::testing::PrivatePulseDaemon daemon;
    ASSERT_TRUE(daemon.running()) << daemon.log();
    kelvra::testing::ScopedPulseServer aim(daemon.server());
    const std::string runtime = "PIPEWIRE_RUNTIME_DIR=" + daemon.folder() + "/runtime";
    ASSERT_EQ(kelvra::testing::run_program(
                  {"env", runtime, "pw-metadata", "-n", "settings", "0", "clock.force-quantum", std::to_string(quantum)})
                  .exit_code,
              0);
    play_tone(system_tone_hz, 500);
    ProgramRun host(system_target());
    ASSERT_EQ(hear_tone(host, analysed_samples).size(), analysed_samples) << host.errors();
    const std::size_t from = host.output().size();
    const auto since = std::chrono::steady_clock::now();
    const std::size_t wanted = from + output_bytes_per_second * static_cast<std::size_t>(window.count());
    const std::string& pcm = host.read_output(wanted);
    const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - since);
    ASSERT_GE(pcm.size(), wanted) << host.errors();
    const double audio_per_real_time = static_cast<double>(pcm.size() - from) / output_bytes_per_second / took.count();
    const double share = sound_share(std::string_view(pcm).substr(from));
    RecordProperty("audio_per_real_time_" + std::to_string(quantum), std::to_string(audio_per_real_time));
    RecordProperty("sound_share_" + std::to_string(quantum), std::to_string(share));
    EXPECT_NEAR(audio_per_real_time, 1.0, 0.02) << "quantum " << quantum << "\n" << host.errors();
    EXPECT_GE(share, 0.95) << "quantum " << quantum;
    expect_clean_stop(host, SIGTERM);
    player.reset();
  }
}


// Whether the server lists sink input `index` as paused; none when it does
// not list it.
std::optional<bool> sink_input_corked(const kelvra::testing::PrivatePulseDaemon& daemon, const std::string& index) {
  const auto inputs = nlohmann::json::parse(daemon.pactl({"--format=json", "list", "sink-inputs"}).out, nullptr, false);
  if (!inputs.is_array()) return std::nullopt;
  for (const auto& input : inputs) {
    if (std::to_string(input.value("index", 0u)) == index) return input.value("corked", false);
  }
  return std::nullopt;
}

// While it lives, what the capture's streams receive stays cut, also for
// the streams it opens again: PulseAudio's default sink is suspended; on
// PipeWire, where a suspended sink goes on running for its readers, each
// link from the player into the capture is cut as soon as the graph
// announces it, before audio flows through it.
class FollowedStreamsKeptSilent {
 public:
  explicit FollowedStreamsKeptSilent(const kelvra::testing::PrivatePulseDaemon& daemon) {
    if (!kelvra::testing::on_pipewire()) {
      restore_ = cut_followed_streams(daemon);
      return;
    }
    const std::string runtime = "PIPEWIRE_RUNTIME_DIR=" + daemon.folder() + "/runtime";
    cutter_.emplace(
        [this, runtime] {
          ProgramRun links({"/usr/bin/env", runtime, "pw-link", "--monitor", "--links", "--id"});
          monitor_ = links.pid();
          std::size_t seen = 0;
          while (!stop_.load()) {
            // Until more comes, the output ends or a while passes with none.
            const std::size_t before = links.output().size();
            const std::string& text = links.read_output(before + 1);
            if (text.size() == before) break;
            for (std::size_t end; (end = text.find('\n', seen)) != std::string::npos; seen = end + 1) {
              // "+   98 pacat:output_FL -> Kelvra:input_FL": a new link.
              const std::string line = text.substr(seen, end - seen);
              if (!line.starts_with('+') || line.find(" pacat:") == std::string::npos ||
                  line.find(" -> Kelvra:") == std::string::npos) {
                continue;
              }
              std::istringstream fields(line.substr(1));
              std::string id;
              fields >> id;
              kelvra::testing::run_program({"/usr/bin/env", runtime, "pw-link", "--disconnect", id});
            }
          }
        },
        [this] {
          stop_ = true;
          if (const pid_t monitor = monitor_.load(); monitor > 0) kill(monitor, SIGTERM);
        });
    // The links there are already.
    cut_followed_streams(daemon);
  }
  ~FollowedStreamsKeptSilent() {
    if (restore_) restore_();
  }
  FollowedStreamsKeptSilent(const FollowedStreamsKeptSilent&) = delete;
  FollowedStreamsKeptSilent& operator=(const FollowedStreamsKeptSilent&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::atomic<pid_t> monitor_{0};
  std::function<void()> restore_;
  std::optional<kelvra::testing::JoinedThread> cutter_;
};

class CaptureRecovery : public CaptureDelivery {};

// A stream that stays silent through two reopens: the capture says so once
// and goes on, and says it is heard again when the sink plays again. Under
// the sanitizers the capture program reads nothing it has freed meanwhile.
TEST_F(CaptureRecovery, AStreamSilentThroughTwoReopensSaysSoAndIsHeardAgain) {
  kelvra::testing::PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  play_tone(system_tone_hz);
  ProgramRun host(system_target());
  ASSERT_TRUE(wait_for_first_blocks(host, 1)) << host.errors();
  {
    const FollowedStreamsKeptSilent silent(daemon);
    ASSERT_TRUE(host.wait_for_error_text("KELVRA_CAPTURE_STILL_SILENT")) << host.errors();
  }
  EXPECT_TRUE(host.wait_for_error_text("KELVRA_CAPTURE_HEARD_AGAIN")) << host.errors();
  const auto lines = host.error_lines();
  EXPECT_EQ(std::ranges::count_if(lines, [](const auto& line) { return line.starts_with("KELVRA_CAPTURE_STALLED "); }),
            2)
      << host.errors();
  expect_clean_stop(host, SIGTERM);
}

// The server freezes (SIGSTOP) as the capture opens the stream of a player
// that has just started: the opening waits through the freeze and the
// stream is heard soon after the thaw. One freeze at the opening itself by
// default; KELVRA_OPEN_FREEZE_ROUNDS=N and KELVRA_OPEN_FREEZE_DELAY_MS=M
// make a soak of N freezes, each begun 0 to M ms after the opening.
TEST_F(CaptureRecovery, AStreamWhoseOpeningAFreezeCatchesIsHeardAfterTheThaw) {
  constexpr auto frozen_for = std::chrono::seconds(8);
  constexpr auto heard_within = std::chrono::milliseconds(2000);
  const auto env_number = [](const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : fallback;
  };
  const int rounds = env_number("KELVRA_OPEN_FREEZE_ROUNDS", 1);
  const int most_delay_ms = env_number("KELVRA_OPEN_FREEZE_DELAY_MS", 0);
  kelvra::testing::PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  play_tone(system_tone_hz);

  std::mt19937 random(std::random_device{}());
  // Armed for one opening: at no delay the hook itself stops the server
  // before the request reaches it; else the test does, that long after.
  std::atomic<bool> armed{false}, at_once{false}, opened{false};
  using kelvra::testing::PulseProxy;
  PulseProxy proxy(daemon.folder() + "/native", [&](const std::string& packet) -> std::optional<std::string> {
    if (PulseProxy::command_of(packet) == PulseProxy::command_create_record_stream && armed.exchange(false)) {
      if (at_once.load()) daemon.signal(SIGSTOP);
      opened = true;
    }
    return std::nullopt;
  });
  ASSERT_TRUE(proxy.listening());
  std::optional<ProgramRun> host;
  {
    kelvra::testing::ScopedPulseServer through_proxy(proxy.server());
    host.emplace(system_target());
  }
  ASSERT_TRUE(wait_for_first_blocks(*host, 1)) << host->errors();

  const auto bound = hang_bound(heard_within);
  std::optional<DetachedProcess> newcomer;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("freeze " + std::to_string(round + 1));
    const std::size_t heard = first_blocks(*host).size();
    const int delay_ms = most_delay_ms == 0 ? 0 : std::uniform_int_distribution<int>(0, most_delay_ms)(random);
    at_once = delay_ms == 0;
    opened = false;
    armed = true;
    newcomer.emplace(pacat(round % 2 == 0 ? second_tone_hz : tone_hz));
    ASSERT_TRUE(kelvra::testing::wait_until([&] { return opened.load(); })) << host->errors();
    if (delay_ms != 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
      ASSERT_TRUE(daemon.signal(SIGSTOP));
    }
    std::this_thread::sleep_for(frozen_for);
    ASSERT_TRUE(daemon.signal(SIGCONT));
    const auto thawed = std::chrono::steady_clock::now();
    const auto input = sink_input_of(daemon, newcomer->pid());
    ASSERT_TRUE(input);
    std::optional<FirstBlock> newcomers;
    ASSERT_TRUE(host->wait_for_errors([&](const std::string&) {
      const auto blocks = first_blocks(*host);
      const auto found = std::find_if(blocks.begin() + static_cast<long>(heard), blocks.end(),
                                      [&](const FirstBlock& block) { return block.sink_input == *input; });
      if (found != blocks.end()) newcomers = *found;
      return newcomers.has_value();
    })) << host->errors();
    const auto waited = record_wait("heard_after_thaw_" + std::to_string(round), thawed, bound, heard_within);
    // A first packet past the freeze's length after the opening: the freeze
    // caught the opening.
    std::printf("freeze %d, begun %d ms after the opening: heard %lld ms after the thaw, %ld ms after the opening\n",
                round + 1, delay_ms, static_cast<long long>(waited.count()), newcomers->after_open_ms);
    EXPECT_LE(waited, bound) << host->errors();
    // The next round's player is the only new stream.
    newcomer.reset();
    ASSERT_TRUE(kelvra::testing::wait_until([&] { return !sink_input_corked(daemon, *input).has_value(); }));
  }
  expect_clean_stop(*host, SIGTERM);
}

// A stream that never becomes ready is given up, and tried again once it
// has rested, though the server says nothing new meanwhile. PipeWire's:
// there the monitor of a paused stream is not ready while it stays paused
// (PulseAudio makes it ready at once).
TEST_F(CaptureRecovery, AGivenUpStreamIsTriedAgainAtItsRest) {
  if (!kelvra::testing::on_pipewire()) GTEST_SKIP() << "PulseAudio makes a paused stream's monitor ready at once";
  kelvra::testing::PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  DetachedProcess paused({KELVRA_PAUSED_PLAYER});
  const auto input = sink_input_of(daemon, paused.pid());
  ASSERT_TRUE(input);
  ProgramRun host(system_target());
  const std::string given_up = "KELVRA_CAPTURE_NOT_READY sink_input=" + *input + " ";
  EXPECT_TRUE(host.wait_for_errors([&](const std::string& errors) {
    const std::size_t first = errors.find(given_up);
    return first != std::string::npos && errors.find(given_up, first + 1) != std::string::npos;
  })) << host.errors();
  expect_clean_stop(host, SIGTERM);
}

// The program's own speech outputs pause and resume at every turn. Each
// sink input is judged once: neither their changes nor a later listing
// walks every process again (/proc read by strace from after the first
// packet on), for system audio and for an application as the other side.
TEST_F(CaptureRecovery, TheProgramsOwnOutputsPausingAndResumingWalkNoProcesses) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/strace")) << "strace counts the capture program's reads";
  kelvra::testing::PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  play_tone(tone_hz);
  // In this test's process tree, as the program's own output is in its.
  ProgramRun own_output({KELVRA_PAUSED_PLAYER});
  const auto own_input = sink_input_of(daemon, own_output.pid());
  ASSERT_TRUE(own_input);

  const std::pair<std::string, std::vector<std::string>> targets[] = {{"system", system_target()},
                                                                      {"application", player_target()}};
  for (const auto& [name, target] : targets) {
    SCOPED_TRACE(name);
    ProgramRun host(target);
    ASSERT_TRUE(wait_for_first_blocks(host, 1)) << host.errors();
    const std::string pid = std::to_string(host.pid());
    const auto trace = scratch_folder() / ("walks-" + pid);
    ProgramRun strace({"/usr/bin/strace", "-f", "-e", "trace=openat", "-o", trace.string(), "-p", pid});
    if (!strace.wait_for_error_text("Process " + pid + " attached")) {
      GTEST_SKIP() << "strace cannot attach here: " << strace.errors();
    }
    for (int turn = 0; turn < 3; ++turn) {
      for (const bool paused : {false, true}) {
        own_output.signal(paused ? SIGUSR2 : SIGUSR1);
        ASSERT_TRUE(kelvra::testing::wait_until([&] { return sink_input_corked(daemon, *own_input) == paused; }));
      }
    }
    // A listing after the turns: the followed stream stalls and is opened
    // again, and stamps its first packet again.
    const auto restore = cut_followed_streams(daemon);
    ASSERT_TRUE(host.wait_for_error_text("KELVRA_CAPTURE_STALLED")) << host.errors();
    restore();
    ASSERT_TRUE(wait_for_first_blocks(host, 2)) << host.errors();
    strace.signal(SIGINT);
    ASSERT_TRUE(strace.wait_for_exit()) << strace.errors();

    std::ifstream calls(trace);
    std::size_t walks = 0, stat_reads = 0;
    for (std::string line; std::getline(calls, line);) {
      if (line.find("\"/proc\", ") != std::string::npos) ++walks;
      if (line.find("\"/proc/") != std::string::npos && line.find("/stat\"") != std::string::npos) ++stat_reads;
    }
    RecordProperty("proc_walks_" + name, std::to_string(walks));
    EXPECT_EQ(walks, 0u) << stat_reads << " /proc/N/stat reads";
    expect_clean_stop(host, SIGTERM);
  }
}
}  // namespace
}  // namespace kelvra::audio_host
