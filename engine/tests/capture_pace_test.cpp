#include "engine/capture_pace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/engine_audio_path.h"

namespace kelvra::engine {
namespace {

using namespace std::chrono_literals;
using Duration = std::chrono::steady_clock::duration;

constexpr Duration block_piece = 20ms;
constexpr Duration doubao_tick = 80ms;  // the drive loop's for Doubao

// How the blocks are stamped: as they arrive (the capture program's, read
// from its pipe), or by their frames (a microphone's callback, whose first
// frame is the burst's length old).
enum class Stamps { OnArrival, ByFrames };

// `blocks` 20 ms blocks that reach the loop together at `at`, stamped as
// `stamps` says and `held` earlier still (audio that waited behind a
// stalled loop).
struct CaptureBunch {
  CaptureTime at;
  int blocks;
  Stamps stamps = Stamps::OnArrival;
  Duration held{0};
};

// What the provider got of a stretch run through the path as the drive
// loop runs it: each bunch at its time, and a tick on the 80 ms grid from
// `grid` on, where silence may go out, until `until`.
struct PathRun {
  Duration admitted{0};
  std::vector<CaptureTime> silence_at;
};

PathRun run_path(EngineAudioPath& path, const std::vector<CaptureBunch>& bunches, CaptureTime grid,
                 CaptureTime until) {
  PathRun result;
  auto next = bunches.begin();
  for (CaptureTime at = grid; at < until; at += doubao_tick) {
    for (; next != bunches.end() && next->at <= at; ++next) {
      for (int index = 0; index < next->blocks; ++index) {
        const Duration age = next->stamps == Stamps::OnArrival ? block_piece : (next->blocks - index) * block_piece;
        const Duration dropped_before = path.stale_gate.dropped;
        push_capture_chunk(path,
                           CapturedAudio{std::vector<float>(320, 0.25f), 1, CaptureSource::Microphone, 16'000,
                                         std::nullopt, next->at - age - next->held},
                           next->at);
        if (path.stale_gate.dropped == dropped_before) result.admitted += block_piece;
      }
    }
    if (take_silence_fill(path, at)) result.silence_at.push_back(at);
  }
  return result;
}

// Bunches of four blocks every tick from `from`, `count` of them.
std::vector<CaptureBunch> steady_bunches(CaptureTime from, int count) {
  std::vector<CaptureBunch> bunches;
  for (int index = 0; index < count; ++index) bunches.push_back({from + index * doubao_tick, 4});
  return bunches;
}

// The first tick after `after` that sent silence, if any.
std::optional<CaptureTime> first_silence_after(const PathRun& run, CaptureTime after) {
  const auto found = std::ranges::find_if(run.silence_at, [after](CaptureTime at) { return at > after; });
  if (found == run.silence_at.end()) return std::nullopt;
  return *found;
}

// A capture that keeps an 80 ms pace, each stretch of it ended by a stop.
// Only audio the gate admits is the capture's pace: a bunch dropped whole
// as stale sets nothing, and the stop after it gets silence within two of
// the capture's periods and a tick. A thaw's burst that passes (the age
// bound of it) does set the period, but only while it is recent: once the
// capture has kept its own pace again for a few seconds, a stop gets
// silence as soon as before the freeze.
TEST(CapturePace, FollowsTheRecentBunchesAndOnlyTheirAdmittedAudio) {
  const CaptureTime grid{std::chrono::hours(1)};
  EngineAudioPath path = new_engine_audio_path(api::MeetingDirection::Speak, providers::ProviderKind::DoubaoAst);
  // Arrivals 10 ms after the ticks, as a capture falls against the grid;
  // each stretch runs the path until `until`, then the next goes on at the
  // tick after.
  CaptureTime next_grid = grid;
  const auto stretch = [&](std::vector<CaptureBunch> bunches, Duration after_last) {
    const CaptureTime last = bunches.back().at;
    const CaptureTime until = last + after_last;
    PathRun run = run_path(path, bunches, next_grid, until);
    next_grid += (until - next_grid + doubao_tick - Duration(1)) / doubao_tick * doubao_tick;
    return std::pair{run, first_silence_after(run, bunches.front().at)};
  };
  const auto then = [&](int bunches) { return steady_bunches(next_grid + 10ms, bunches); };

  std::vector<CaptureBunch> stale = then(25);
  stale.push_back({stale.back().at + doubao_tick, 100, Stamps::ByFrames, 3s});
  const auto [stale_run, after_stale] = stretch(stale, 3s);
  ASSERT_TRUE(after_stale.has_value());
  EXPECT_EQ(stale_run.admitted, 25 * 4 * block_piece);
  EXPECT_GT(*after_stale, stale.back().at) << "silence between the capture's own bunches";
  EXPECT_LE(*after_stale - stale.back().at, 3 * doubao_tick) << "the dropped bunch set the period";

  std::vector<CaptureBunch> thaw = then(10);
  thaw.push_back({thaw.back().at + doubao_tick, 125});
  const auto [thaw_run, after_thaw] = stretch(thaw, 3s);
  ASSERT_TRUE(after_thaw.has_value());
  EXPECT_LE(thaw_run.admitted, 10 * 4 * block_piece + stale_capture_age + 2 * block_piece);
  EXPECT_GT(*after_thaw, thaw.back().at) << "silence while the burst's audio stands for real time";
  EXPECT_LE(*after_thaw - thaw.back().at, stale_capture_age + 2 * doubao_tick);

  const std::vector<CaptureBunch> again = then(70);  // 5.6 s
  const auto [again_run, after_again] = stretch(again, 3s);
  ASSERT_TRUE(after_again.has_value());
  EXPECT_GT(*after_again, again.back().at) << "silence between the capture's own bunches";
  EXPECT_LE(*after_again - again.back().at, 3 * doubao_tick) << "the thaw's burst still sets the period";
}

// A source that hands on 3 s at once every 3 s: longer than the age bound,
// so silence stands in for the end of each wait. The burst that then fills
// the gap keeps the age bound of its audio, whichever way it is stamped;
// only what lies beyond is dropped.
TEST(CapturePace, ABurstAfterSilenceKeepsTheAgeBoundOfItsAudio) {
  for (const Stamps stamps : {Stamps::OnArrival, Stamps::ByFrames}) {
    SCOPED_TRACE(stamps == Stamps::OnArrival ? "stamped on arrival" : "stamped by frames");
    const CaptureTime grid{std::chrono::hours(1)};
    EngineAudioPath path = new_engine_audio_path(api::MeetingDirection::Speak, providers::ProviderKind::DoubaoAst);
    std::vector<CaptureBunch> bursts;
    for (int index = 1; index <= 6; ++index) bursts.push_back({grid + 10ms + index * 3s, 150, stamps});
    const PathRun bursty = run_path(path, bursts, grid, bursts.back().at + 1s);
    ASSERT_TRUE(first_silence_after(bursty, bursts.front().at).has_value()) << "no silence in the gaps";
    EXPECT_GE(bursty.admitted, 6 * (stale_capture_age - block_piece));
    EXPECT_LE(bursty.admitted, 6 * (stale_capture_age + block_piece));
  }
}

}  // namespace
}  // namespace kelvra::engine
