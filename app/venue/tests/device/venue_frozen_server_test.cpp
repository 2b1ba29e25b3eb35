// A venue run whose sound server stops answering (SIGSTOP), on a PulseAudio
// daemon of the test's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "app/venue/venue_worker.h"
#include "audio-routing/audio_controller_registry.h"
#include "base/environment.h"
#include "net/websocket_client.h"
#include "platform/linux/pulse_cable_driver.h"
#include "providers/qwen/qwen_provider.h"
#include "testing/fake_qwen_server.h"
#include "testing/hang_bound.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/result_assertions.h"
#include "testing/wait_until.h"

extern char** environ;

namespace kelvra::app::venue {
namespace {

using namespace std::chrono_literals;
using kelvra::testing::FakeQwenServer;
using kelvra::testing::wait_until;

// The graph's cycle while a recorder runs: pipewire-pulse's data thread
// renders the cycle it has pending as it wakes, before its main thread reads
// any request, so that much of what the server held may still play.
constexpr std::size_t graph_quantum_frames = 1024;

// A sink's monitor recorded straight from the PipeWire daemon (pw-record),
// which keeps running while its PulseAudio service is frozen: the
// recording goes on through the freeze, as silence, into the thaw. Stereo
// 32-bit float at 48 kHz into a file of the daemon's folder. The graph runs
// at graph_quantum_frames meanwhile.
class PipeWireSinkRecorder {
 public:
  PipeWireSinkRecorder(const kelvra::testing::PrivatePulseDaemon& daemon, const std::string& sink)
      : path_(daemon.folder() + "/recorded.raw") {
    const std::string runtime = "PIPEWIRE_RUNTIME_DIR=" + daemon.folder() + "/runtime";
    if (kelvra::testing::run_program({"env", runtime, "pw-metadata", "-n", "settings", "0", "clock.force-quantum",
                                      std::to_string(graph_quantum_frames)})
            .exit_code != 0) {
      return;
    }
    std::vector<std::string> environment{runtime};
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (std::strncmp(*entry, "PIPEWIRE_RUNTIME_DIR=", 21) != 0) environment.emplace_back(*entry);
    }
    std::vector<std::string> arguments{"pw-record", "--target", sink, "--rate", "48000", "--channels", "2",
                                       "--format", "f32", "-P", "{ stream.capture.sink = true }", "-"};
    std::vector<char*> argv, envp;
    for (auto& argument : arguments) argv.push_back(argument.data());
    for (auto& entry : environment) envp.push_back(entry.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Nothing else of the test's: an inherited copy of a socket (the
    // service's, the program's own) would hold its connection open as long
    // as the recorder runs.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~PipeWireSinkRecorder() { stop(); }
  PipeWireSinkRecorder(const PipeWireSinkRecorder&) = delete;
  PipeWireSinkRecorder& operator=(const PipeWireSinkRecorder&) = delete;

  bool started() const { return pid_ > 0; }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGINT);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
  }
  // The loudest sample of each millisecond so far.
  std::vector<float> peaks() const {
    std::ifstream file(path_, std::ios::binary);
    std::vector<float> peaks;
    std::vector<float> block(block_frames * 2);
    const auto bytes = static_cast<std::streamsize>(block.size() * sizeof(float));
    while (file.read(reinterpret_cast<char*>(block.data()), bytes)) {
      float peak = 0.0f;
      for (float sample : block) peak = std::max(peak, std::abs(sample));
      peaks.push_back(peak);
    }
    return peaks;
  }

  static constexpr std::size_t block_frames = 48;

 private:
  std::string path_;
  pid_t pid_ = 0;
};

constexpr float noise_peak = 0.01f;

// The first millisecond of the first second-long quiet stretch after the
// first loud one: where the freeze began.
std::optional<std::size_t> freeze_start(const std::vector<float>& peaks) {
  const auto loud = std::find_if(peaks.begin(), peaks.end(), [](float peak) { return peak >= 0.1f; });
  std::size_t quiet = 0;
  for (auto block = loud; block != peaks.end(); ++block) {
    quiet = *block < noise_peak ? quiet + 1 : 0;
    if (quiet == 1000) return static_cast<std::size_t>(block - peaks.begin()) + 1 - quiet;
  }
  return std::nullopt;
}

// 16-bit little-endian PCM of `seconds` of a 440 Hz tone at 24 kHz, at half
// the full scale.
std::vector<std::uint8_t> tone_pcm(int seconds) {
  std::vector<std::uint8_t> pcm;
  for (int index = 0; index < 24'000 * seconds; ++index) {
    const double sample = 0.5 * std::sin(2.0 * 3.141592653589793 * 440.0 * index / 24'000.0);
    const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(sample * 32767.0));
    pcm.push_back(static_cast<std::uint8_t>(value & 0xff));
    pcm.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  return pcm;
}

std::size_t appends(const FakeQwenServer& server) {
  const auto messages = server.messages();
  return static_cast<std::size_t>(std::count_if(messages.begin(), messages.end(), [](const std::string& message) {
    return message.find("input_audio_buffer.append") != std::string::npos;
  }));
}

TEST(VenueOnAFrozenServer, TheRunReportsTheInterruptionAndNothingCapturedArrivesLate) {
  kelvra::testing::PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  kelvra::testing::ScratchSink speaker("Venue Speaker", 48'000, 2, daemon.server());
  ASSERT_TRUE(speaker.loaded());

  const FakeEnvironment no_proxy;
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  audio_routing::AudioRouting routing{audio_routing::process_audio_controllers(), routes, cables};
  FakeQwenServer service;
  auto spawned = spawn_venue_session_worker(VenueWorkerOptions{routed_venue_devices(routing), {}, 2});
  ASSERT_TRUE(spawned.ok()) << spawned.error();
  auto handle = value_of(std::move(spawned));
  auto provider = providers::new_qwen_provider(
      "sk-venue", std::nullopt, api::QwenRegion::Intl, std::nullopt,
      service.url("/api-ws/v1/realtime?model=qwen3-livetranslate-flash-realtime"),
      providers::ConnectionSettings{{}, &no_proxy, &Timings::defaults(), providers::system_idle_timer()});
  VenueStartRequest start{audio_routing::DevicePreference::id("kelvra_test_mic"),
                          VenueOutputRequest{speaker.name(),
                                             providers::SessionParams{"en", std::nullopt, false,
                                                                      providers::ProviderKind::QwenLiveTranslate},
                                             std::move(provider)},
                          {},
                          {}};
  ASSERT_TRUE(request_venue_start(*handle, std::move(start)).ok());
  auto state = [&] { return venue_state_snapshot(*handle); };
  ASSERT_TRUE(wait_until([&] { return state().run_phase == VenuePhase::Running; })) << state().failure_text;
  ASSERT_TRUE(wait_until([&] {
    (void)service.wait_for_messages(service.messages().size() + 1);
    return appends(service) > 0;
  }));

  // On PipeWire the output's translated speech is recorded from before the
  // freeze into the thaw: the server holds what was written before it froze,
  // which must not play once it wakes. (A frozen PulseAudio records nothing
  // in between, so there the thaw cannot be told apart in a recording.)
  // Eight seconds of speech: most of it is still queued when the run fails.
  std::optional<PipeWireSinkRecorder> recorder;
  if (kelvra::testing::on_pipewire()) {
    recorder.emplace(daemon, speaker.name());
    ASSERT_TRUE(recorder->started());
    ASSERT_TRUE(wait_until([&] { return recorder->peaks().size() > 10; }));
  }
  const auto pcm = tone_pcm(8);
  for (std::size_t offset = 0; offset < pcm.size(); offset += 9'600) {
    service.send(FakeQwenServer::audio_delta(
        std::span(pcm).subspan(offset, std::min<std::size_t>(9'600, pcm.size() - offset))));
  }
  if (recorder) {
    // A third of a second of it played: the server's buffer is full of it.
    ASSERT_TRUE(wait_until([&] {
      const auto peaks = recorder->peaks();
      return std::count_if(peaks.begin(), peaks.end(), [](float peak) { return peak >= 0.1f; }) >= 330;
    }));
  } else {
    ASSERT_TRUE(wait_until([&] { return !handle->shares().primary_queue->playback_is_drained(); }));
  }

  ASSERT_EQ(::kill(daemon.pid(), SIGSTOP), 0);
  const auto frozen_at = std::chrono::steady_clock::now();
  const bool failed = wait_until([&] { return state().run_phase == VenuePhase::Failed; });
  // The bound the run's notice of a lost capture is held to.
  constexpr auto notice_documented = 3s;
  const auto notice_bound = kelvra::testing::hang_bound(notice_documented);
  const auto noticed_after =
      kelvra::testing::record_wait("failure_noticed_after", frozen_at, notice_bound, notice_documented);
  const std::size_t sent_when_noticed = appends(service);
  std::this_thread::sleep_for(4s);  // the freeze goes on; then the server wakes with the room's audio
  ::kill(daemon.pid(), SIGCONT);
  ASSERT_TRUE(failed) << "still " << static_cast<int>(state().run_phase);
  EXPECT_EQ(state().failure_text, "会场采集设备已中断");
  EXPECT_LE(noticed_after, notice_bound) << noticed_after.count() << " ms";

  // What the microphone took during the freeze goes nowhere: no audio
  // reaches the service and nothing is queued to play.
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(appends(service), sent_when_noticed);
  EXPECT_TRUE(handle->shares().primary_queue->playback_is_drained());

  // The failed run's session ends at the service, though the speech it sent
  // could not be delivered: the service answers the closing message with its
  // end, so the connection goes within the closing handshake's grace.
  ASSERT_TRUE(service.wait_for_connection_ends(1, 10s));
  const auto received = service.received();
  const auto finish = std::find_if(received.begin(), received.end(), [](const auto& message) {
    return FakeQwenServer::message_is(message.data, "session.finish");
  });
  ASSERT_NE(finish, received.end());
  const auto close_bound = kelvra::testing::hang_bound(net::websocket_close_grace);
  const auto ended_after = kelvra::testing::record_wait("connection_end_after_finish", finish->received_at,
                                                        service.connection_ends().front(), close_bound,
                                                        net::websocket_close_grace);
  EXPECT_LE(ended_after, close_bound) << ended_after.count() << " ms";

  if (recorder) {
    recorder->stop();
    const auto peaks = recorder->peaks();
    const auto frozen = freeze_start(peaks);
    ASSERT_TRUE(frozen) << "no tone, or no freeze, in " << peaks.size() << " blocks";
    std::size_t loud_blocks = 0;
    std::optional<std::size_t> first_loud;
    float loudest = 0.0f;
    for (std::size_t block = *frozen; block < peaks.size(); ++block) {
      if (peaks[block] < noise_peak) continue;
      ++loud_blocks;
      if (!first_loud) first_loud = block;
      loudest = std::max(loudest, peaks[block]);
    }
    // The cycle pending at the thaw, in whole milliseconds it may touch; on
    // a loaded machine the graph can run a second one before the service
    // reads the close (44 ms seen at load 20), so two cycles at most.
    const std::size_t pending_cycle_blocks = 2 * graph_quantum_frames / PipeWireSinkRecorder::block_frames + 1;
    EXPECT_LE(loud_blocks, pending_cycle_blocks)
        << "peak " << loudest << " in " << loud_blocks << " ms from " << first_loud.value_or(0) - *frozen
        << " ms after the freeze began (" << peaks.size() - *frozen << " ms recorded after it)";
  }
}

}  // namespace
}  // namespace kelvra::app::venue
