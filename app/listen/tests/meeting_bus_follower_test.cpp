/*
 * Runs the meeting bus follower, and the listen sources built on it, against real sound daemons. A
 * tone written to a file is played by pacat into a cable's sink, captured at the cable's other end
 * and received as CapturedAudio blocks, whose origin and loudness the tests examine. Failures are
 * provoked by unloading the cable or suspending its source, then observed through the follower's
 * status and its log lines. Two counters decide what is still accepted: the listen generation,
 * which changes with the source, and the sink generation, which moves when a stream is opened,
 * lost or dropped.
 */
#include "app/listen/meeting_bus_follower.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>

#include "app/listen/listen_source_start.h"
#include "app/listen/tests/listen_fixture.h"
#include "audio-routing/tests/device/follower_support.h"
#include "audio/audio_controller.h"
#include "audio/capture_stall.h"
#include "audio-host/tests/device/program_runner.h"
#include "audio/tests/device/chunk_log.h"
#include "audio/tests/sine_fit.h"
#include "platform/child_process.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/hang_bound.h"
#include "testing/pulse/test_cable.h"
#include "testing/result_assertions.h"

namespace kelvra::app::listen {
namespace {

using audio_routing::AudioControllerRegistry;
using audio_routing::AudioRouting;
using audio_routing::WindowsRouteRegistry;
using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::ScopedPulseServer;
using kelvra::testing::ScratchSink;
using kelvra::testing::TestCable;
using kelvra::testing::TestCableOptions;
using testing::wait_until;

// Lines come back in the order they were logged, which the tests rely on when they look at the
// second or the last one.
std::vector<std::string> bus_lines(const log::Capture& log) {
  return log.matching(log::Stream::Err, "KELVRA_MEETING_BUS");
}

// The shared daemon, read only.
class MeetingBusOnTheFixture : public ::testing::Test {
 protected:
  std::unique_ptr<MeetingBusFollower> spawn() {
    // The sink generation is created here and not kept, as these tests look at status and log
    // alone.
    return audio_routing::testing::spawned(spawn_meeting_bus_follow(
        routing, std::make_shared<std::atomic<std::uint64_t>>(0),
        MeetingBusTarget{.listen_generation = generation, .generation = 0, .listen_capture = listen_capture}));
  }

  log::Capture log;
  WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  // Built from the two members above it, so it has to be declared after them: members are
  // constructed in order and destroyed in reverse.
  AudioRouting routing{audio_routing::process_audio_controllers(), routes, cables};
  std::shared_ptr<std::atomic<std::uint64_t>> generation = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::shared_ptr<engine::CaptureSender> listen_capture = std::make_shared<engine::CaptureSender>();
};

TEST_F(MeetingBusOnTheFixture, WithoutAListenCaptureEndItOpensNothing) {
  // The first two names are the speak cable's ends, the last two the listen cable's. Leaving the
  // latter empty is what makes the receive side not ready.
  ASSERT_TRUE(routes.install({"kelvra_speak_cable", "kelvra_speak_cable_output", "", ""}).ok());
  auto follower = spawn();
  ASSERT_TRUE(follower);
  // The whole status is compared, so the fields not named here must hold their defaults. The first
  // refusal already counts as one change.
  EXPECT_EQ(meeting_bus_follow_status(*follower),
            (MeetingBusStatus{.error = "Hi-Fi Cable is not ready. Open Settings > Audio devices > Setup guide, check "
                                       "both endpoint formats and detect again; or select system/app capture",
                              .changes = 1}));
}

TEST_F(MeetingBusOnTheFixture, EndsAtTwoRatesAreRefused) {
  // One end runs at 44100 Hz and is paired with a cable end of another rate, so the refusal comes
  // from comparing the two.
  ScratchSink render("Meeting Speaker 44k", 44100, 2);
  ASSERT_TRUE(render.loaded());
  ASSERT_TRUE(routes.install({"", "", render.name(), "kelvra_listen_cable_output"}).ok());
  auto follower = spawn();
  ASSERT_TRUE(follower);
  EXPECT_EQ(meeting_bus_follow_status(*follower).error,
            "Receive cable sample rates differ; set both ends to stereo 48 kHz or select system/app capture");
  // Exactly one line is expected: a lasting refusal is logged once, not at each look.
  EXPECT_EQ(bus_lines(log),
            std::vector<std::string>{"KELVRA_MEETING_BUS ready=false error=Some(\"Receive cable sample rates differ; "
                                     "set both ends to stereo 48 kHz or select system/app capture\")"});
}

// A daemon of the test's own: a tone is played into its listen cable, which
// comes and goes.
class ListenOnOwnDaemon : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(daemon.running()) << daemon.log();
    ASSERT_TRUE(anchor.loaded());
    // The defaults are pinned to the anchor before the cable is loaded, so that the cable can come
    // and go without being the default device.
    ASSERT_TRUE(daemon.pin_defaults(anchor));
    cable.emplace(daemon.server(), listen);
    ASSERT_TRUE(cable->loaded()) << cable->log();
    ASSERT_TRUE(routes.install({"", "", "listen", "listen_output"}).ok());
  }
  void TearDown() override {
    // Runs before the members are destroyed, so the player is ended and reaped while its daemon
    // and tone file still exist.
    if (pacat) (void)platform::kill_and_wait_child(pacat->pid);
  }

  // Ten seconds of a tone at half scale, played by pacat (a child of this
  // test) into `device`.
  void play_tone(const std::string& device = "listen", double frequency_hz = 440) {
    std::vector<std::string> arguments = pacat_arguments(device, frequency_hz);
    arguments.erase(arguments.begin());  // the program's own name
    auto started = platform::spawn_piped_child("/usr/bin/pacat", arguments, "pacat");
    ASSERT_TRUE(started.ok()) << started.error().user_text;
    pacat.emplace(value_of(std::move(started)));
  }
  // The whole command line, program first.
  std::vector<std::string> pacat_arguments(const std::string& device, double frequency_hz) {
    // The frequency is part of the name, so a 440 Hz and a 650 Hz tone can be played at the same
    // time from separate files.
    const auto tone_file = folder.path() / fmt::format("tone-{}.raw", frequency_hz);
    {
      // The inner block closes the stream, and so flushes it, before the path is handed to pacat.
      std::ofstream out(tone_file, std::ios::binary);
      for (int i = 0; i < 10 * 48000; ++i) {
        // 16384 of 32768 is half scale, so the captured peak should come near 0.5; the thresholds
        // of 0.4 and 0.3 in the tests leave room below that. Both channels get the same sample, so
        // a mixdown by averaging keeps the level.
        const auto sample = static_cast<std::int16_t>(16384 * std::sin(2 * M_PI * frequency_hz * i / 48000.0));
        for (int channel = 0; channel < 2; ++channel) out.write(reinterpret_cast<const char*>(&sample), 2);
      }
    }
    return {"/usr/bin/pacat", "--server=" + daemon.server(), "--playback", "--device=" + device, "--raw",
            "--format=s16le", "--rate=48000", "--channels=2", tone_file.string()};
  }

  engine::CapturedAudio next_block(Receiver<engine::CapturedAudio>& receiver) {
    // On a timeout this records a failure and returns an empty block. Callers in a loop must
    // assert that samples are present, or they would go on waiting 30 seconds at a time.
    auto received = receiver.receive_for(std::chrono::seconds(30));
    EXPECT_EQ(received.status, ReceiveStatus::Received);
    return received.value.value_or(engine::CapturedAudio{});
  }

  static float peak(const engine::CapturedAudio& block) {
    float loudest = 0;
    for (float sample : block.samples) loudest = std::max(loudest, std::abs(sample));
    return loudest;
  }

  // Comes first because the anchor, the server override, the cable driver and the cable all need
  // its address, and so it is destroyed last.
  PrivatePulseDaemon daemon{{.cables = false}};
  ScratchSink anchor{"Anchor", 48000, 2, daemon.server()};
  // Declared ahead of the controllers and the routing, so the override is in force before they are
  // made and lasts until they are gone.
  ScopedPulseServer aim{daemon.server()};
  // Kept as a member so that a reloaded cable has the same names as the lost one and can be found
  // again.
  const TestCableOptions listen{.sink_name = "listen", .hardware_id = "VBAudioHFVAIO", .description = "Hi-Fi Cable"};
  std::optional<TestCable> cable;
  kelvra::testing::TemporaryFolder folder;
  std::optional<platform::PipedChild> pacat;
  log::Capture log;
  // A registry of this fixture's own, so no controller is shared with the tests on the common
  // daemon.
  AudioControllerRegistry controllers{[] { return audio::spawn_audio_controller(); }};
  WindowsRouteRegistry routes;
  platform::PulseCableDriver cables{platform::PulseClient(daemon.server())};
  AudioRouting routing{controllers, routes, cables};
};

TEST_F(ListenOnOwnDaemon, ATonePlayedIntoTheCableReachesListenUntilTheSourceChanges) {
  testing::ListenFixture fixture(routing);
  ListenSourceState& state = fixture.state();
  // True means a source was started; Off returns false further down. The 0 is the generation that
  // comes back in each block's origin.
  ASSERT_EQ(value_of(start_listen_source(state, 0, ListenMeetingBus{})), true);
  ASSERT_TRUE(state.meeting_bus);
  play_tone();

  engine::CapturedAudio block;
  // Capture starts before the tone arrives, so the first blocks may be silent. They must still
  // carry the right source, rate and generation.
  do {
    block = next_block(fixture.listen());
    ASSERT_FALSE(block.samples.empty());
    EXPECT_EQ(block.source, engine::CaptureSource::MeetingBus);
    EXPECT_EQ(block.sample_rate, 48000u);
    EXPECT_EQ(block.channels, 2);
    ASSERT_TRUE(block.origin);
    EXPECT_EQ(block.origin->generation, 0u);
  } while (peak(block) < 0.4f);

  // Once the source moves on, blocks still captured are no longer taken:
  // while a stream of the test's own hears half a second more of the cable.
  state.generation->store(1);
  audio::testing::ChunkLog heard;
  auto input = audio::open_input_stream(value_of(controllers.controller()), audio::DeviceSelector::by_id("listen_output"),
                                        heard.sink());
  ASSERT_TRUE(input.ok()) << input.error().user_text;
  int seen = 0;
  // Five chunks on the separate stream give blocks already under way time to land before the queue
  // is emptied.
  ASSERT_TRUE(heard.wait_for([&](const audio::CaptureChunk&) { return ++seen == 5; }));
  while (fixture.listen().try_receive().status == ReceiveStatus::Received) {
  }
  // The separate stream goes on receiving up to the thirtieth chunk, so an empty queue means that
  // the blocks were refused and not that the cable fell silent.
  ASSERT_TRUE(heard.wait_for([&](const audio::CaptureChunk&) { return ++seen == 30; }));
  EXPECT_EQ(fixture.listen().try_receive().status, ReceiveStatus::Empty);

  // Off drops the follower with its stream.
  EXPECT_EQ(value_of(start_listen_source(state, 1, ListenOff{})), false);
  EXPECT_FALSE(state.meeting_bus);
}

TEST_F(ListenOnOwnDaemon, ALostCableIsReportedOnceAndReopenedWhenBack) {
  auto generation = std::make_shared<std::atomic<std::uint64_t>>(0);
  auto listen_capture = std::make_shared<engine::CaptureSender>();
  // The receiver is taken before the follower starts, so the sender already has somewhere to
  // deliver.
  Receiver<engine::CapturedAudio> receiver = listen_capture->replace();
  auto sink_generation = std::make_shared<std::atomic<std::uint64_t>>(0);
  auto follower = spawn_meeting_bus_follow(
      routing, sink_generation,
      MeetingBusTarget{.listen_generation = generation, .generation = 0, .listen_capture = listen_capture});
  ASSERT_TRUE(follower.ok()) << follower.error().user_text;
  EXPECT_TRUE(meeting_bus_follow_status(**follower).ready);
  // Opening the stream moved the counter from 0 to 1; the checks below build on that.
  EXPECT_EQ(sink_generation->load(), 1u);
  play_tone();
  // Proves that the stream delivers before the cable is taken away, so the loss is one of a
  // working stream.
  ASSERT_EQ(next_block(receiver).source, engine::CaptureSource::MeetingBus);

  cable.reset();
  ASSERT_TRUE(wait_until([&] { return meeting_bus_follow_status(**follower).reconnects == 1; }));
  const auto lost = bus_lines(log);
  // The first line belongs to the successful opening, the second to the loss.
  ASSERT_GE(lost.size(), 2u);
  EXPECT_EQ(lost[1], R"(KELVRA_MEETING_BUS ready=false error=Some("meeting bus endpoint lost; reconnecting"))");
  // The lost stream's chunks are refused from now on: the generation has
  // moved past the stream's (the reopen may or may not have bumped it again).
  EXPECT_GE(sink_generation->load(), 2u);

  cable.emplace(daemon.server(), listen);
  ASSERT_TRUE(cable->loaded()) << cable->log();
  ASSERT_TRUE(wait_until([&] { return meeting_bus_follow_status(**follower).ready; }));
  // Still 1: the count rose when the cable was lost, and the reopening does not add to it.
  EXPECT_EQ(meeting_bus_follow_status(**follower).reconnects, 1u);
  EXPECT_EQ(bus_lines(log).back(), "KELVRA_MEETING_BUS ready=true error=None");

  // Read just before the drop, because the reopening has moved the counter by an amount the test
  // does not fix.
  const std::uint64_t before_drop = sink_generation->load();
  follower->reset();
  // Dropping the follower moves the counter once more, so late chunks of the closed stream no
  // longer match.
  EXPECT_EQ(sink_generation->load(), before_drop + 1);
}

// A capture end that stays silent through the reopens while its sink plays
// on (PipeWire's own fault after a raised graph cycle; here PulseAudio's
// suspended source) gives way to the cable's monitor: the tone comes again.
TEST_F(ListenOnOwnDaemon, ACaptureEndThatStaysSilentGivesWayToTheCablesMonitor) {
  if (kelvra::testing::on_pipewire()) GTEST_SKIP() << "PipeWire's suspended source still delivers";
  auto generation = std::make_shared<std::atomic<std::uint64_t>>(0);
  auto listen_capture = std::make_shared<engine::CaptureSender>();
  Receiver<engine::CapturedAudio> receiver = listen_capture->replace();
  auto follower = spawn_meeting_bus_follow(
      routing, std::make_shared<std::atomic<std::uint64_t>>(0),
      MeetingBusTarget{.listen_generation = generation, .generation = 0, .listen_capture = listen_capture});
  ASSERT_TRUE(follower.ok()) << follower.error().user_text;
  play_tone();
  ASSERT_EQ(next_block(receiver).source, engine::CaptureSource::MeetingBus);

  // Silences the capture end alone: the sink stays loaded and goes on playing, which tells this
  // case from a lost cable.
  ASSERT_EQ(daemon.pactl({"suspend-source", "listen_output", "1"}).exit_code, 0);
  // The newest stalled line decides, since earlier ones may report reopens of the same capture
  // end. The long limit leaves time for several silent waits in a row.
  ASSERT_TRUE(wait_until(
      [&] { return !log.matching(log::Stream::Err, "KELVRA_BUS stalled").empty() &&
                   log.matching(log::Stream::Err, "KELVRA_BUS stalled").back().ends_with("on the cable's monitor"); },
      std::chrono::seconds(90)));
  // The first tone has ended by now (it lasts 10 s).
  pacat.reset();
  play_tone();
  // Blocks of the first tone may still be queued and would pass the loudness check below without
  // the monitor having delivered anything.
  while (receiver.try_receive().status == ReceiveStatus::Received) {
  }
  engine::CapturedAudio block;
  do {
    block = next_block(receiver);
    ASSERT_FALSE(block.samples.empty());
  } while (peak(block) < 0.4f);
  // Reading from the monitor counts as ready, just as the capture end does.
  EXPECT_TRUE(meeting_bus_follow_status(**follower).ready);
}

// A capture end found dead in one meeting stays so for its server's life:
// the next meeting opens the cable's monitor at once and hears the tone
// within a second, while it tries the capture end beside it; once that
// delivers again, the meeting after reads it again.
TEST_F(ListenOnOwnDaemon, ACaptureEndFoundDeadIsPassedOverByTheNextMeetingUntilItDeliversAgain) {
  if (kelvra::testing::on_pipewire()) GTEST_SKIP() << "PipeWire's suspended source still delivers";
  auto generation = std::make_shared<std::atomic<std::uint64_t>>(0);
  auto listen_capture = std::make_shared<engine::CaptureSender>();
  Receiver<engine::CapturedAudio> receiver = listen_capture->replace();
  // Outlives the single meetings and is passed to each, which is how the second learns what the
  // first found out. Without it, every meeting would have to sit through the silence again.
  auto memory = std::make_shared<MeetingBusMemory>();
  const auto meeting = [&] {
    return spawn_meeting_bus_follow(
        routing, std::make_shared<std::atomic<std::uint64_t>>(0),
        MeetingBusTarget{.listen_generation = generation, .generation = 0, .listen_capture = listen_capture}, memory);
  };
  // Whether a loud block comes within `wait`.
  const auto tone_heard = [&](std::chrono::milliseconds wait = std::chrono::seconds(30)) {
    // One deadline covers the whole search. Silent blocks keep arriving, and a fresh limit for
    // each receive would let them stretch the wait without end.
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      auto received = receiver.receive_for(left);
      if (received.status != ReceiveStatus::Received) return false;
      // A silent block is no failure; the loop goes on with the time that is left.
      if (received.value && peak(*received.value) >= 0.4f) return true;
    }
  };
  const auto stall_lines = [&] { return log.matching(log::Stream::Err, "KELVRA_BUS stalled"); };
  const auto passed_over = [&] {
    return log.matching(log::Stream::Err, "KELVRA_BUS the cable's capture end listen_output stayed silent earlier");
  };
  const auto fresh_tone = [&] {
    // The old player is ended first, so that its remaining seconds do not overlap the new tone.
    if (pacat) (void)platform::kill_and_wait_child(pacat->pid);
    pacat.reset();
    play_tone();
    // Called between meetings, when no follower runs: after this the queue holds nothing from the
    // meeting before, and a loud block must come from the next one.
    while (receiver.try_receive().status == ReceiveStatus::Received) {
    }
  };

  play_tone();
  {
    auto first = meeting();
    ASSERT_TRUE(first.ok()) << first.error().user_text;
    ASSERT_TRUE(tone_heard());
    ASSERT_EQ(daemon.pactl({"suspend-source", "listen_output", "1"}).exit_code, 0);
    ASSERT_TRUE(wait_until(
        [&] { return !stall_lines().empty() && stall_lines().back().ends_with("on the cable's monitor"); },
        std::chrono::seconds(90)));
  }
  // Each stall line gives the silence that made it: at least the wait.
  for (const std::string& line : stall_lines()) {
    const auto at = line.find("silent_ms=");
    ASSERT_NE(at, std::string::npos) << line;
    // "silent_ms=" is 10 characters long, so the number starts at at + 10, and stoll stops at the
    // first character that is not a digit.
    EXPECT_GE(std::stoll(line.substr(at + 10)), audio::capture_stall_limit.count()) << line;
  }
  // Taken after the first follower is gone, so that any further stall line belongs to a later
  // meeting.
  const std::size_t stalls_in_the_first = stall_lines().size();

  fresh_tone();
  // Read before the follower is spawned, so the recorded wait includes opening the stream.
  const auto opened = std::chrono::steady_clock::now();
  {
    auto second = meeting();
    ASSERT_TRUE(second.ok()) << second.error().user_text;
    const auto bound = kelvra::testing::hang_bound(std::chrono::seconds(1));
    ASSERT_TRUE(tone_heard(bound)) << "the second meeting opened the dead capture end again";
    kelvra::testing::record_wait("second_meeting_tone", opened, bound, std::chrono::seconds(1));
    EXPECT_TRUE(meeting_bus_follow_status(**second).ready);
    // No new stall line: the second meeting did not reach the tone by waiting out the dead capture
    // end.
    EXPECT_EQ(stall_lines().size(), stalls_in_the_first);

    // The capture end comes back: the trial beside the monitor finds it.
    ASSERT_EQ(daemon.pactl({"suspend-source", "listen_output", "0"}).exit_code, 0);
    // Has to succeed inside this scope, because it is the second follower that carries out the
    // trial.
    ASSERT_TRUE(wait_until(
        [&] {
          return !log.matching(log::Stream::Err, "KELVRA_BUS the cable's capture end listen_output delivers again").empty();
        },
        std::chrono::seconds(90)));
  }
  // The second meeting said once that it passed the capture end over; the third must leave this
  // count unchanged.
  EXPECT_EQ(passed_over().size(), 1u);
  fresh_tone();
  auto third = meeting();
  ASSERT_TRUE(third.ok()) << third.error().user_text;
  ASSERT_TRUE(tone_heard());
  EXPECT_EQ(passed_over().size(), 1u);
}

// The real capture program, capturing the whole system as the main program
// starts it: what another program plays into the default sink reaches
// Listen; what this process's own tree plays there (as the main program's
// Listen output does) does not come back.
TEST_F(ListenOnOwnDaemon, TheCaptureProgramHearsTheSystemButNotItsParent) {
  testing::ListenFixture fixture(routing);
  ListenSourceState& state = fixture.state();
  std::filesystem::remove(state.audio_host);
  state.audio_host = KELVRA_AUDIO_HOST_PROGRAM;
  // The tree to be left out starts at this process. The pacat started by play_tone is its child,
  // so the 440 Hz tone must not come back.
  state.own_pid = static_cast<std::uint32_t>(getpid());
  ASSERT_EQ(value_of(start_listen_source(state, 0, ListenSystem{})), true);
  play_tone(anchor.name(), 440);
  // Detached from this process, so it counts as another program. Its 650 Hz can be told from 440
  // Hz within the same mono signal.
  audio_host::test_programs::DetachedProcess other(pacat_arguments(anchor.name(), 650));
  ASSERT_GT(other.pid(), 0);

  engine::CapturedAudio block;
  do {
    block = next_block(fixture.listen());
    ASSERT_FALSE(block.samples.empty()) << "nothing came from the capture program";
    EXPECT_EQ(block.source, engine::CaptureSource::System);
    EXPECT_EQ(block.channels, 1);
  } while (peak(block) < 0.3f);
  EXPECT_EQ(block.sample_rate, 48000u);
  // Half a second well inside the other program's tone.
  std::vector<float> heard;
  // 24000 mono samples at 48000 Hz are half a second: 220 whole cycles of 440 Hz and 325 of 650
  // Hz. Over whole cycles the two tones do not leak into each other's fit.
  while (heard.size() < 24000) {
    block = next_block(fixture.listen());
    ASSERT_FALSE(block.samples.empty()) << "the capture program stopped";
    heard.insert(heard.end(), block.samples.begin(), block.samples.end());
  }
  heard.resize(24000);
  EXPECT_GT(audio::testing::fit_sine(heard, 650, 48000).amplitude, 0.3);
  // Both tones are played at 0.5, so the bound allows the excluded one at most a fiftieth of its
  // level.
  EXPECT_LT(audio::testing::fit_sine(heard, 440, 48000).amplitude, 0.01);
  EXPECT_TRUE(fixture.notices().empty());

  EXPECT_EQ(value_of(start_listen_source(state, 0, ListenOff{})), false);
  // One line shows that the capture program was started once and not restarted along the way.
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_TAP_CHILD").size(), 1u);
  // Switching to Off on request is not reported as listening having stopped by itself.
  EXPECT_EQ(fixture.listen_stops(), 0u);
}

}  // namespace
}  // namespace kelvra::app::listen
