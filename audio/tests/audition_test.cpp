/*
 * Checks how a reference clip is played into a playback queue, from the refusal of unusable output
 * rates to the end state after a failure. Each test builds a sine clip, opens an audition on it
 * and calls pump_audition by hand, so one thread sets the order of every conversion, write and
 * read. The audition's own counters show how far it got, and the queue shows what would be heard.
 */
#include "audio/audition.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "audio/tests/sine_fit.h"
#include "testing/result_assertions.h"

namespace kelvra::audio {
namespace {

std::shared_ptr<const ReferenceClip> sine_clip(std::uint32_t rate_hz, std::size_t count) {
  std::vector<std::int16_t> samples;
  for (float sample : testing::sine(1000, rate_hz, count)) samples.push_back(static_cast<std::int16_t>(sample * 32767));
  auto clip = clip_from_recording(rate_hz, samples);
  EXPECT_TRUE(clip.ok());
  return std::make_shared<const ReferenceClip>(value_of(std::move(clip)));
}

// The buffer is as large as the queue, so one read can take all it holds; the resize then cuts it
// to the count read, which makes the size of the result meaningful.
std::vector<float> read_all(PlaybackQueue& queue) {
  std::vector<float> out(queue.capacity());
  out.resize(static_cast<std::size_t>(queue.read_playback(out, 1)));
  return out;
}

TEST(Audition, OnlyPlaysIntoOutputsOfUsableRates) {
  const auto clip = sine_clip(16'000, 1'600);
  // The lower bound is pinned exactly, between 7,999 and 8,000 Hz; the upper one only somewhere
  // from 192,000 up to 768,000 Hz.
  EXPECT_FALSE(new_audition(clip, 7'999));
  EXPECT_FALSE(new_audition(clip, 768'000));
  EXPECT_TRUE(new_audition(clip, 8'000));
  EXPECT_TRUE(new_audition(clip, 192'000));
}

TEST(Audition, PlaysTheWholeClipAtTheOutputRateThenStaysFinished) {
  // Room for more than the 48,000 samples expected, so a full queue can't turn a call Idle before
  // the clip ends.
  PlaybackQueue queue(100'000);
  auto audition = new_audition(sine_clip(16'000, 16'000), 48'000);
  ASSERT_TRUE(audition);
  int calls = 0;
  AuditionStep step;
  do {
    step = pump_audition(*audition, queue);
    ASSERT_EQ(step.status, AuditionStatus::Progress) << "call " << calls;
  } while (!step.finished && ++calls < 1'000);
  ASSERT_TRUE(step.finished);
  // One second in, one second out, the converter's delay included.
  EXPECT_EQ(audition->total_pushed, 48'000u);
  const std::vector<float> played = read_all(queue);
  ASSERT_EQ(played.size(), 48'000u);
  // Leaves out the first 960 samples, 20 ms at 48 kHz, so that the converter's onset doesn't count
  // against the fit.
  const testing::SineFit fit = testing::fit_sine(std::span(played).subspan(960), 1000, 48'000);
  EXPECT_NEAR(fit.amplitude, 0.5, 0.01);
  EXPECT_GT(fit.snr_db, 40.0);

  for (int i = 0; i < 3; ++i) {
    step = pump_audition(*audition, queue);
    EXPECT_EQ(step.status, AuditionStatus::Idle);
    EXPECT_TRUE(step.finished);
  }
  EXPECT_TRUE(queue.playback_is_drained());
}

TEST(Audition, AFullQueueHoldsTheClipWhereItIs) {
  PlaybackQueue queue(1'000);
  // Equal rates: each call produces the 960 samples of its 20 ms step.
  auto audition = new_audition(sine_clip(48'000, 48'000), 48'000);
  ASSERT_TRUE(audition);
  EXPECT_EQ(pump_audition(*audition, queue).status, AuditionStatus::Progress);  // converts
  EXPECT_EQ(pump_audition(*audition, queue).status, AuditionStatus::Progress);  // writes 960
  EXPECT_EQ(pump_audition(*audition, queue).status, AuditionStatus::Progress);  // converts
  const AuditionStep partly = pump_audition(*audition, queue);                  // 40 fit
  EXPECT_EQ(partly.status, AuditionStatus::Progress);
  EXPECT_FALSE(partly.finished);
  EXPECT_EQ(audition->total_pushed, 1'000u);
  const std::uint64_t position = audition->position;
  // Idle with finished unset means waiting for room, unlike the Idle of a clip that has ended.
  for (int i = 0; i < 3; ++i) {
    const AuditionStep held = pump_audition(*audition, queue);
    EXPECT_EQ(held.status, AuditionStatus::Idle);
    EXPECT_FALSE(held.finished);
  }
  EXPECT_EQ(audition->position, position);

  // Reading 500 makes room for 500 more of the same converted block: 40 + 500 = 540 of its 960 are
  // written. The position stays, since nothing new is converted while part of a block is pending.
  std::vector<float> room(500);
  ASSERT_EQ(queue.read_playback(room, 1), 500u);
  EXPECT_EQ(pump_audition(*audition, queue).status, AuditionStatus::Progress);
  EXPECT_EQ(audition->position, position);
  EXPECT_EQ(audition->total_pushed, 1'500u);
  EXPECT_EQ(audition->written, 540u);
}

TEST(Audition, AFailedDrainEndsIt) {
  PlaybackQueue queue(100'000);
  auto audition = new_audition(sine_clip(16'000, 320), 48'000);
  ASSERT_TRUE(audition);
  while (audition->position < 640) ASSERT_NE(pump_audition(*audition, queue).status, AuditionStatus::Failed);
  while (audition->written < audition->pending.size()) static_cast<void>(pump_audition(*audition, queue));
  // The largest value leaves no room to count further input. It is set only once the pending
  // samples are written, so the next call can't succeed by merely writing them.
  audition->clock.input_frames = std::numeric_limits<std::uint64_t>::max();
  const AuditionStep step = pump_audition(*audition, queue);
  EXPECT_EQ(step.status, AuditionStatus::Failed);
  // A failure also sets finished, so a loop that runs until finished ends here too.
  EXPECT_TRUE(step.finished);
}

}  // namespace
}  // namespace kelvra::audio
