// Against a PulseAudio daemon of each test's own: these tests unload devices
// under running streams and kill the server.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "audio/audio_controller.h"
#include "audio/bounded_library.h"
#include "audio/tests/device/chunk_log.h"
#include "audio/tests/sine_fit.h"
#include "testing/hang_bound.h"
#include "testing/joined_thread.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/result_assertions.h"

namespace kelvra::audio {
namespace {

using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::PrivatePulseOptions;
using kelvra::testing::ScopedPulseServer;
using testing::ChunkLog;
using testing::eventually;
using testing::peak;

class OwnDaemon : public ::testing::Test {
 protected:
  void start(PrivatePulseOptions options) {
    daemon.emplace(options);
    ASSERT_TRUE(daemon->running()) << daemon->log();
    aim.emplace(daemon->server());
    auto started = spawn_audio_controller();
    ASSERT_TRUE(started.ok()) << started.error().user_text;
    controller = value_of(std::move(started));
  }

  std::string error_of_open(DeviceSelector selector) {
    auto opened = open_output_stream(controller, std::move(selector), new_playback_queue(4800));
    return opened.ok() ? "(opened)" : error_of(opened).user_text;
  }

  // Five seconds of a loud 1 kHz tone at 48 kHz (time enough for a slow
  // machine to start listening), on an output of the device.
  Result<StreamHandle> play_tone(DeviceSelector selector) {
    constexpr std::size_t samples = 5 * 48000;
    auto queue = new_playback_queue(samples);
    auto output = open_output_stream(controller, std::move(selector), queue);
    if (output) static_cast<void>(queue->push_playback(testing::sine(1000, 48000, samples)));
    return output;
  }

  // Destroyed in reverse: the controller, then the aim, then the daemon.
  std::optional<PrivatePulseDaemon> daemon;
  std::optional<ScopedPulseServer> aim;
  std::shared_ptr<AudioController> controller;
};

bool is_loud(const CaptureChunk& chunk) { return peak(chunk) > 0.4f; }

class DeviceLoss : public OwnDaemon, public ::testing::WithParamInterface<bool> {};

// With stream rescue on, as a stock daemon has it, the server moves a stream
// whose sink went away to the default sink; the stream must report stopped
// all the same, and the default sink must not play it.
TEST_P(DeviceLoss, AStreamWhoseDeviceLeftReportsStoppedAndPlaysNowhereElse) {
  start({.cables = true, .rescue_streams = GetParam()});
  kelvra::testing::ScratchSink sink("Vanishing", 48000, 2, daemon->server());
  ASSERT_TRUE(sink.loaded());
  ChunkLog elsewhere;  // the default sink, where a rescued stream would play
  auto listener =
      open_input_stream(controller, DeviceSelector::by_id("kelvra_listen_cable.monitor"), elsewhere.sink());
  ASSERT_TRUE(listener.ok()) << listener.error().user_text;

  auto output = play_tone(DeviceSelector::by_id(sink.name()));
  ASSERT_TRUE(output.ok()) << output.error().user_text;
  ChunkLog played;
  auto input = open_input_stream(controller, DeviceSelector::by_id(sink.monitor()), played.sink());
  ASSERT_TRUE(input.ok()) << input.error().user_text;
  ASSERT_TRUE(played.wait_for(is_loud)) << "the tone never played";
  EXPECT_FALSE(stream_has_stopped(*output));

  ASSERT_TRUE(sink.unload());
  EXPECT_TRUE(eventually([&] { return stream_has_stopped(*output); }));
  EXPECT_TRUE(eventually([&] { return stream_has_stopped(*input); }));
  EXPECT_EQ(error_of(stream_output_latency(*output)).user_text, "output latency unavailable");

  // Half a second more of the default sink holds none of the tone.
  int later = 0;
  ASSERT_TRUE(elsewhere.wait_for([&](const CaptureChunk&) { return ++later == 25; }));
  for (const CaptureChunk& chunk : elsewhere.chunks()) ASSERT_LT(peak(chunk), 0.01f);
  EXPECT_FALSE(stream_has_stopped(*listener));
  EXPECT_EQ(error_of_open(DeviceSelector::by_id(sink.name())),
            "selected device unavailable: Id(\"" + sink.name() + "\")");
}

INSTANTIATE_TEST_SUITE_P(StreamRescue, DeviceLoss, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST_F(OwnDaemon, AfterTheServerReturnsTheControllerConnectsAgain) {
  start({.cables = true});
  auto before = play_tone(DeviceSelector::by_id("kelvra_speak_cable"));
  ASSERT_TRUE(before.ok()) << before.error().user_text;

  ASSERT_TRUE(daemon->kill());
  EXPECT_TRUE(eventually([&] { return stream_has_stopped(*before); }));
  // No server is not the same as no devices.
  auto listed = list_devices(controller, StreamDirection::Output);
  ASSERT_FALSE(listed.ok());
  EXPECT_EQ(listed.error().user_text, "cubeb context: Error");
  EXPECT_FALSE(stream_output_latency(*before).ok());

  ASSERT_TRUE(daemon->start()) << daemon->log();
  listed = list_devices(controller, StreamDirection::Output);
  ASSERT_TRUE(listed.ok()) << listed.error().user_text;
  EXPECT_TRUE(std::any_of(listed->begin(), listed->end(),
                          [](const AudioDevice& device) { return device.id == "kelvra_speak_cable"; }));

  auto after = play_tone(DeviceSelector::by_id("kelvra_speak_cable"));
  ASSERT_TRUE(after.ok()) << after.error().user_text;
  ChunkLog played;
  auto input = open_input_stream(controller, DeviceSelector::by_id("kelvra_speak_cable.monitor"), played.sink());
  ASSERT_TRUE(input.ok()) << input.error().user_text;
  EXPECT_TRUE(played.wait_for(is_loud)) << "nothing played after the restart";
  EXPECT_FALSE(stream_has_stopped(*after));
  EXPECT_TRUE(stream_output_latency(*after).ok());
}

// Holds the daemon stopped (SIGSTOP) while it lives, so that its clients
// see a server that accepts but never answers. A daemon that has ended is
// not frozen (nor whatever process holds its id now).
class Frozen {
 public:
  explicit Frozen(const PrivatePulseDaemon& daemon) : daemon_(daemon), frozen_(daemon.signal(SIGSTOP)) {}
  ~Frozen() { thaw(); }
  Frozen(const Frozen&) = delete;
  Frozen& operator=(const Frozen&) = delete;
  bool frozen() const { return frozen_; }
  void thaw() {
    if (frozen_) daemon_.signal(SIGCONT);
    frozen_ = false;
  }

 private:
  const PrivatePulseDaemon& daemon_;
  bool frozen_;
};

// libpulse gives a request 30 s before it ends it as done; the freeze lasts
// longer, so that every request of the library that was out has timed out.
constexpr auto longer_than_a_library_timeout = std::chrono::seconds(35);

TEST_F(OwnDaemon, AFrozenServerFailsRequestsAtOnceAndIsUsedAgainWhenItWakes) {
  start({.cables = true});
  auto before = play_tone(DeviceSelector::by_id("kelvra_speak_cable"));
  ASSERT_TRUE(before.ok()) << before.error().user_text;
  {
    Frozen freeze(*daemon);
    ASSERT_TRUE(freeze.frozen());
    const auto thaw_at = std::chrono::steady_clock::now() + longer_than_a_library_timeout;
    auto listed = list_devices(controller, StreamDirection::Output);
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().user_text, "cubeb enumerate: Error");
    EXPECT_TRUE(stream_has_stopped(*before));
    EXPECT_EQ(error_of_open(DeviceSelector::by_id("kelvra_speak_cable")), "cubeb enumerate: Error");
    before = fail(ErrorKind::Closed, "closed while frozen");
    // Requests keep failing, and nothing falls over when libpulse's own
    // time-outs come round.
    while (std::chrono::steady_clock::now() < thaw_at) {
      EXPECT_EQ(error_of(list_devices(controller, StreamDirection::Input)).user_text, "cubeb enumerate: Error");
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  }

  Result<std::vector<AudioDevice>> listed = fail(ErrorKind::Io, "not asked yet");
  EXPECT_TRUE(eventually([&] { return (listed = list_devices(controller, StreamDirection::Output)).ok(); }))
      << listed.error().user_text;
  auto after = play_tone(DeviceSelector::by_id("kelvra_speak_cable"));
  ASSERT_TRUE(after.ok()) << after.error().user_text;
  ChunkLog played;
  auto input = open_input_stream(controller, DeviceSelector::by_id("kelvra_speak_cable.monitor"), played.sink());
  ASSERT_TRUE(input.ok()) << input.error().user_text;
  EXPECT_TRUE(played.wait_for(is_loud)) << "nothing played after the server woke";

  // Leaving while the server is frozen does not wait for it.
  Frozen again(*daemon);
  ASSERT_TRUE(again.frozen());
  after = fail(ErrorKind::Closed, "closed while frozen");
  input = fail(ErrorKind::Closed, "closed while frozen");
  controller.reset();
}

// The daemon's count of streams playing into `sink`; nothing when pactl
// fails or the sink is not there.
std::optional<std::size_t> playback_streams(const PrivatePulseDaemon& daemon, const std::string& sink) {
  const auto sinks = daemon.pactl({"list", "short", "sinks"});
  const auto inputs = daemon.pactl({"list", "short", "sink-inputs"});
  if (sinks.exit_code != 0 || inputs.exit_code != 0) return std::nullopt;
  // Rows of tab-separated columns: a sink's index and name, an input's
  // index and its sink's index.
  std::optional<std::string> index;
  std::istringstream sink_rows(sinks.out);
  for (std::string row; std::getline(sink_rows, row);) {
    const auto tab = row.find('\t');
    if (tab != std::string::npos && row.compare(tab + 1, sink.size() + 1, sink + "\t") == 0) index = row.substr(0, tab);
  }
  if (!index) return std::nullopt;
  std::size_t streams = 0;
  std::istringstream input_rows(inputs.out);
  for (std::string row; std::getline(input_rows, row);) {
    const auto tab = row.find('\t');
    if (tab != std::string::npos && row.compare(tab + 1, index->size() + 1, *index + "\t") == 0) ++streams;
  }
  return streams;
}

// A stream given up on a frozen server leaves the server once it answers
// again, with no later call to the controller that would clean up.
TEST_F(OwnDaemon, StreamsGivenUpOnAFrozenServerLeaveItWhenItWakes) {
  start({.cables = true});
  auto output = play_tone(DeviceSelector::by_id("kelvra_speak_cable"));
  ASSERT_TRUE(output.ok()) << output.error().user_text;
  ASSERT_TRUE(eventually([&] { return playback_streams(*daemon, "kelvra_speak_cable") == 1u; }));
  {
    Frozen freeze(*daemon);
    ASSERT_TRUE(freeze.frozen());
    EXPECT_EQ(error_of(list_devices(controller, StreamDirection::Output)).user_text, "cubeb enumerate: Error");
    EXPECT_TRUE(stream_has_stopped(*output));
  }
  EXPECT_TRUE(eventually([&] { return playback_streams(*daemon, "kelvra_speak_cable") == 0u; })) << daemon->pactl({"list", "sink-inputs"}).out;
  EXPECT_TRUE(list_devices(controller, StreamDirection::Output).ok());
}

// A setting of the freeze rounds below from the environment, else `fallback`.
int round_setting(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// KELVRA_FREEZE_SEED: a number repeats a run's moments, "random" draws new
// ones; a fixed seed otherwise, so that a failure in CI comes back.
unsigned freeze_seed() {
  constexpr unsigned fixed = 20261219;
  const char* text = std::getenv("KELVRA_FREEZE_SEED");
  if (text == nullptr || *text == '\0') return fixed;
  if (std::string_view(text) == "random") return std::random_device{}();
  return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

// The server stops at a random moment while listings and opens run one after
// another, so sooner or later it stops inside a library call. No call of the
// control thread waits past its deadline, nothing falls over, and the server
// is used again once it wakes. The soak runs the same with longer freezes
// (past libpulse's own 30 s time-out):
//   KELVRA_FREEZE_MS=65000 KELVRA_FREEZE_ROUNDS=20 KELVRA_FREEZE_SEED=random
//   build-test/audio/audio_device_tests --gtest_filter='*StallsAtRandomMoments*'
TEST_F(OwnDaemon, StallsAtRandomMomentsNeverHoldACallPastItsDeadline) {
  const int rounds = round_setting("KELVRA_FREEZE_ROUNDS", 20);
  // The control thread's deadline, and half a second for its wake, which
  // the build and the machine's load stretch.
  const auto allowed = std::chrono::milliseconds(library_call_deadline) + kelvra::testing::hang_bound(std::chrono::milliseconds(500));
  // Past what a call may take, so that a call held for the whole freeze fails.
  const auto freeze_for =
      std::max(std::chrono::milliseconds(round_setting("KELVRA_FREEZE_MS", 2600)), allowed + std::chrono::milliseconds(100));
  RecordProperty("call_bound_ms", std::to_string(allowed.count()));
  long long longest_of_all_ms = 0;
  start({.cables = true});
  const unsigned seed = freeze_seed();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));

  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::atomic<bool> running{true};
    std::chrono::steady_clock::duration longest{};
    int calls = 0;
    // Stopped and joined before any assertion below can return: after the
    // freeze's thaw, which it is declared before.
    kelvra::testing::JoinedThread caller(
        [&] {
          while (running.load()) {
            auto timed = [&](auto call) {
              const auto began = std::chrono::steady_clock::now();
              call();
              longest = std::max(longest, std::chrono::steady_clock::now() - began);
              ++calls;
            };
            timed([&] { static_cast<void>(list_devices(controller, StreamDirection::Output)); });
            std::optional<Result<StreamHandle>> output;
            timed([&] { output.emplace(play_tone(DeviceSelector::by_id("kelvra_speak_cable"))); });
            timed([&] { output.reset(); });
          }
        },
        [&] { running = false; });
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 400)(random)));
    {
      Frozen freeze(*daemon);
      ASSERT_TRUE(freeze.frozen()) << daemon->end_note();
      std::this_thread::sleep_for(freeze_for);
    }
    caller.stop_and_join();
    const auto longest_ms = std::chrono::duration_cast<std::chrono::milliseconds>(longest).count();
    std::printf("round %d: %d calls, longest %lld ms\n", round, calls, static_cast<long long>(longest_ms));
    longest_of_all_ms = std::max<long long>(longest_of_all_ms, longest_ms);
    RecordProperty("longest_call_ms", std::to_string(longest_of_all_ms));
    std::fflush(stdout);
    // A server that ended by itself is named, not taken for a slow call.
    ASSERT_EQ(daemon->end_note(), "");
    EXPECT_LE(longest, allowed) << "a call took " << longest_ms << " ms";

    Result<std::vector<AudioDevice>> listed = fail(ErrorKind::Io, "not asked yet");
    EXPECT_TRUE(eventually([&] { return (listed = list_devices(controller, StreamDirection::Output)).ok(); }))
        << error_of(listed).user_text << "; " << daemon->end_note();
  }

  auto after = play_tone(DeviceSelector::by_id("kelvra_speak_cable"));
  ASSERT_TRUE(after.ok()) << after.error().user_text;
  ChunkLog played;
  auto input = open_input_stream(controller, DeviceSelector::by_id("kelvra_speak_cable.monitor"), played.sink());
  ASSERT_TRUE(input.ok()) << input.error().user_text;
  EXPECT_TRUE(played.wait_for(is_loud)) << "nothing played after the freezes";
}

// A daemon without devices lists none, successfully.
TEST_F(OwnDaemon, AServerWithoutDevicesListsNothing) {
  start({.cables = false});
  for (StreamDirection direction : {StreamDirection::Input, StreamDirection::Output}) {
    auto listed = list_devices(controller, direction);
    ASSERT_TRUE(listed.ok()) << listed.error().user_text;
    EXPECT_TRUE(listed->empty());
  }
}

}  // namespace
}  // namespace kelvra::audio
