/*
 * Drives a stereo mixer by hand: sources are added under an id, frames are appended to one of
 * them, and mix hands out the sum of what is ready. The limits shared by the tests are small, so
 * that waiting, giving up on a stalled source and running out of room show within a few frames.
 * Each test builds its own mixer, and the order of its calls matters, since a mix uses up the
 * frames it returns.
 */
#include "audio-host/stream_mixer.h"

#include <gtest/gtest.h>

namespace kelvra::audio_host {
namespace {

// Both limits count frames, not samples; a stereo frame is two floats.
constexpr std::size_t lag_limit = 4;
constexpr std::size_t capacity = 10;

std::vector<float> frames(std::size_t count, float value) { return std::vector<float>(count * 2, value); }

TEST(StreamMixer, OneSourcePassesStraightThrough) {
  StreamMixer mixer(2, lag_limit, capacity);
  std::vector<float> out;
  mixer.mix(out);
  EXPECT_TRUE(out.empty());
  mixer.add_source(1);
  const std::vector<float> input = {0.1f, 0.2f, 0.3f, 0.4f};
  EXPECT_EQ(mixer.append(1, input), 0u);
  mixer.mix(out);
  EXPECT_EQ(out, input);
  mixer.mix(out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(mixer.append(7, input), 0u) << "unknown sources are ignored";
}

TEST(StreamMixer, SumsWhatEverySourceHas) {
  StreamMixer mixer(2, lag_limit, capacity);
  mixer.add_source(1);
  mixer.add_source(2);
  std::vector<float> out;
  (void)mixer.append(1, frames(3, 0.25f));
  (void)mixer.append(2, frames(1, 0.5f));
  // Source 1 has 3 frames and source 2 has 1, so 1 frame comes out, 0.25 + 0.5 = 0.75. The other 2
  // frames of source 1 stay queued.
  mixer.mix(out);
  EXPECT_EQ(out, frames(1, 0.75f));
  mixer.mix(out);
  EXPECT_TRUE(out.empty()) << "waits for the other source";
  (void)mixer.append_silence(2, 1);
  (void)mixer.append(2, frames(1, 0.5f));
  // Silence takes up its place in time: the 2 frames left of source 1 meet one silent frame and
  // one at 0.5, giving 0.25 and 0.75.
  mixer.mix(out);
  EXPECT_EQ(out, (std::vector<float>{0.25f, 0.25f, 0.75f, 0.75f}));
}

// A stream that is open but has not started (a player that created it and
// waits) must not hold back the one that plays.
TEST(StreamMixer, ASourceThatHasDeliveredNothingHoldsNothingBack) {
  StreamMixer mixer(2, lag_limit, capacity);
  mixer.add_source(1);
  mixer.add_source(2);
  std::vector<float> out;
  (void)mixer.append(1, frames(3, 0.25f));
  mixer.mix(out);
  EXPECT_EQ(out, frames(3, 0.25f));
  (void)mixer.append(2, frames(1, 0.5f));
  (void)mixer.append(1, frames(1, 0.25f));
  mixer.mix(out);
  EXPECT_EQ(out, frames(1, 0.75f)) << "joins from its first frame on";
}

TEST(StreamMixer, AStalledSourceStopsHoldingTheOthersBack) {
  StreamMixer mixer(2, lag_limit, capacity);
  mixer.add_source(1);
  mixer.add_source(2);
  std::vector<float> out;
  (void)mixer.append(2, frames(1, 0.0f));
  (void)mixer.append(1, frames(1, 0.5f));
  // One frame from source 2, even at 0.0, makes it a source that has started; only then can it
  // hold source 1 back.
  mixer.mix(out);
  EXPECT_EQ(out, frames(1, 0.5f));
  (void)mixer.append(1, frames(lag_limit, 0.5f));
  // Source 1 is 4 frames ahead, exactly lag_limit, which is still within the wait.
  mixer.mix(out);
  EXPECT_TRUE(out.empty());
  (void)mixer.append(1, frames(3, 0.5f));
  // Now 4 + 3 = 7 frames are queued. Only the 3 beyond the limit come out, and 4 go on waiting for
  // source 2.
  mixer.mix(out);
  EXPECT_EQ(out, frames(3, 0.5f));
  mixer.remove_source(2);
  mixer.mix(out);
  EXPECT_EQ(out, frames(lag_limit, 0.5f));
}

TEST(StreamMixer, KeepsAtMostItsCapacity) {
  StreamMixer mixer(2, capacity, capacity);
  mixer.add_source(1);
  mixer.add_source(2);
  (void)mixer.append(1, frames(capacity, 0.5f));
  // Source 1 already holds 10 of 10 frames and nothing is mixed in between, so all 3 new ones are
  // over. The result counts the frames over capacity, silence included.
  EXPECT_EQ(mixer.append(1, frames(3, 0.25f)), 3u);
  EXPECT_EQ(mixer.append_silence(1, 1), 1u);
}

// A catch-up after a stall brings more than the capture worker takes at
// once: what is not asked for yet stays, in order, and the room left tells
// the reader when to leave the rest with the server.
TEST(StreamMixer, HandsOnNoMoreThanAskedAndKeepsTheRestInOrder) {
  StreamMixer mixer(2, lag_limit, capacity);
  mixer.add_source(1);
  EXPECT_EQ(mixer.room(1), capacity);
  EXPECT_EQ(mixer.room(9), 0u) << "an unknown source has no room";
  const std::vector<float> input = {0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f};
  (void)mixer.append(1, input);
  EXPECT_EQ(mixer.room(1), capacity - 3);
  EXPECT_EQ(mixer.ready_frames(), 3u);
  std::vector<float> out;
  mixer.mix(out, 2);
  EXPECT_EQ(out, (std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f}));
  // out still holds the 2 frames of the mix before, so this also shows that a mix of nothing
  // clears the buffer.
  mixer.mix(out, 0);
  EXPECT_TRUE(out.empty());
  mixer.mix(out);
  EXPECT_EQ(out, (std::vector<float>{0.3f, 0.3f}));
  EXPECT_EQ(mixer.room(1), capacity);
}

}  // namespace
}  // namespace kelvra::audio_host
