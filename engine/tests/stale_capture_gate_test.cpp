#include "engine/stale_capture_gate.h"

#include <gtest/gtest.h>

#include "engine/engine_audio_path.h"

namespace kelvra::engine {
namespace {

using namespace std::chrono_literals;
using Duration = std::chrono::steady_clock::duration;

constexpr Duration piece = 20ms;

// How a capture hands its 20 ms pieces on: `fragment` pieces at a time,
// each group stamped as it arrives (its first sample `fragment` blocks
// before), `pace` of real time per second of audio.
struct Delivery {
  int fragment = 4;
  double pace = 1.0;
};

struct Tally {
  Duration admitted{0};
  Duration dropped{0};
};

// `seconds` of audio delivered from `start` as `how` says.
Tally deliver(StaleCaptureGate& gate, CaptureTime start, int seconds, Delivery how) {
  Tally tally;
  const int blocks = seconds * 50;
  for (int group = 0; group * how.fragment < blocks; ++group) {
    const auto arrived = start + std::chrono::duration_cast<Duration>((group + 1) * how.fragment * piece * how.pace);
    for (int index = 0; index < how.fragment; ++index) {
      const CaptureTime stamp = arrived - (how.fragment - index) * piece;
      (admit_captured_block(gate, stamp, piece, arrived) ? tally.admitted : tally.dropped) += piece;
    }
  }
  return tally;
}

TEST(StaleCaptureGate, LiveAudioPassesWholeAtEveryPaceACaptureHasWithinItsClockDrift) {
  const CaptureTime start{std::chrono::hours(1)};
  for (const Delivery how : {Delivery{1, 1.0}, Delivery{4, 1.0}, Delivery{16, 1.0}, Delivery{4, 0.995}, Delivery{8, 1.004}}) {
    SCOPED_TRACE(::testing::Message() << how.fragment << " pieces at a time, pace " << how.pace);
    StaleCaptureGate gate;
    const Tally tally = deliver(gate, start, 600, how);
    EXPECT_EQ(tally.dropped, Duration::zero());
    EXPECT_EQ(tally.admitted, 600s);
    EXPECT_EQ(ended_drop_stretch(gate), Duration::zero());
  }
}

TEST(StaleCaptureGate, AThawsBurstPassesAtMostTheAgeBoundAndIsToldOnceItEnds) {
  const CaptureTime start{std::chrono::hours(1)};
  StaleCaptureGate gate;
  EXPECT_EQ(deliver(gate, start, 10, {}).dropped, Duration::zero());
  // Frozen for 30 s (silence standing in, which the gate does not count);
  // then the held 30 s arrive within a third of a second, in fragments each
  // stamped as it came.
  const CaptureTime thaw = start + 40s;
  Tally burst = deliver(gate, thaw, 30, {.fragment = 4, .pace = 0.01});
  // The age bound, and the real time the burst itself took (0.3 s and a
  // fragment).
  EXPECT_LE(burst.admitted, stale_capture_age + 400ms);
  EXPECT_GE(burst.dropped, 30s - stale_capture_age - 400ms);
  EXPECT_EQ(ended_drop_stretch(gate), Duration::zero()) << "told while still dropping";
  // A second burst a moment later belongs to the same stretch.
  EXPECT_EQ(deliver(gate, thaw + 1s, 2, {}).dropped, Duration::zero());
  EXPECT_EQ(ended_drop_stretch(gate), Duration::zero()) << "told before the capture settled";
  const Tally second = deliver(gate, thaw + 5s, 5, {.fragment = 4, .pace = 0.01});
  EXPECT_GT(second.dropped, Duration::zero());
  // Live audio from then on passes, and the stretch is told once.
  const Tally after = deliver(gate, thaw + 6s, 6, {});
  EXPECT_EQ(after.dropped, Duration::zero());
  EXPECT_EQ(ended_drop_stretch(gate), burst.dropped + second.dropped);
  EXPECT_EQ(ended_drop_stretch(gate), Duration::zero());
}

// A capture that hands its audio on in bursts (a bursty source, a server
// that stalls a second or two again and again), each piece stamped as it
// arrives, so that the stamps of a burst hardly move: bursts up to the age
// bound pass whole however long they go on; of a longer one what is older
// than the bound is dropped.
TEST(StaleCaptureGate, BurstsOfFreshAudioUpToTheAgeBoundPassWhole) {
  struct Row {
    Duration burst;
    bool whole;
  };
  for (const Row row : {Row{500ms, true}, Row{1500ms, true}, Row{stale_capture_age, true}, Row{3s, false}}) {
    SCOPED_TRACE(::testing::Message() << std::chrono::duration_cast<std::chrono::milliseconds>(row.burst).count()
                                      << " ms bursts");
    const CaptureTime start{std::chrono::hours(1)};
    StaleCaptureGate gate;
    Tally tally;
    const int pieces = static_cast<int>(row.burst / piece);
    for (int burst = 1; burst <= 40; ++burst) {
      const CaptureTime arrived = start + burst * row.burst;
      for (int index = 0; index < pieces; ++index) {
        const CaptureTime now = arrived + index * 50us;
        (admit_captured_block(gate, now - piece, piece, now) ? tally.admitted : tally.dropped) += piece;
      }
    }
    if (row.whole) {
      EXPECT_EQ(tally.dropped, Duration::zero());
    } else {
      EXPECT_GE(tally.dropped, 40 * (row.burst - stale_capture_age) - 40 * piece);
      EXPECT_LE(tally.dropped, 40 * (row.burst - stale_capture_age) + 40 * piece);
    }
  }
}

TEST(StaleCaptureGate, AudioOlderThanTheBoundIsDroppedByItsCaptureTime) {
  const CaptureTime now{std::chrono::hours(1)};
  struct Row {
    Duration age;
    bool admitted;
  };
  for (const Row row : {Row{0ms, true}, Row{stale_capture_age, true}, Row{stale_capture_age + 1ms, false}, Row{45s, false}}) {
    StaleCaptureGate gate;
    EXPECT_EQ(admit_captured_block(gate, now - row.age, piece, now), row.admitted)
        << std::chrono::duration_cast<std::chrono::milliseconds>(row.age).count() << " ms old";
    EXPECT_EQ(take_dropped_stretch(gate), row.admitted ? Duration::zero() : piece);
  }
}

// The path drops the stale piece before the provider, and takes it as
// heard: no silence is sent in its place.
TEST(StaleCaptureGate, ThePathSendsNothingOfAStaleBlockAndNoSilenceForIt) {
  const CaptureTime now{std::chrono::hours(1)};
  EngineAudioPath path = new_engine_audio_path(api::MeetingDirection::Speak, providers::ProviderKind::DoubaoAst);
  const auto captured = [&](Duration age) {
    return CapturedAudio{std::vector<float>(16'000 * 16 / 100, 0.25f), 1, CaptureSource::Microphone, 16'000,
                         std::nullopt, now - age};
  };
  // 160 ms at a time: each piece completes two batches when it goes on.
  EXPECT_TRUE(push_capture_chunk(path, captured(10s), now).empty());
  EXPECT_FALSE(take_silence_fill(path, now).has_value());
  EXPECT_EQ(path.stale_gate.dropped, 160ms);
  EXPECT_EQ(push_capture_chunk(path, captured(200ms), now).size(), 2u);
  // Unstamped blocks are not judged.
  CapturedAudio unstamped = captured(10s);
  unstamped.captured_at.reset();
  EXPECT_EQ(push_capture_chunk(path, std::move(unstamped), now).size(), 2u);
}

}  // namespace
}  // namespace kelvra::engine
