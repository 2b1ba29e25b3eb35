/*
 * Feeds the microphone meter blocks of samples under a manual clock and checks when it reports and
 * what. A call adds its block to the meter and returns a text only when a window of 320 ms is
 * over; the level is then left in the meter and the sample count starts again from zero. Time is
 * passed in by the caller, so the window edges can be tested to the millisecond.
 */
#include "app/session/microphone_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "base/clock.h"

namespace kelvra::app::session {
namespace {

TEST(MicrophoneMeter, ReportsOncePerWindow) {
  ManualClock clock;
  auto meter = new_microphone_meter(clock.steady_now());
  const std::vector<float> silence(480, 0.0F);
  EXPECT_FALSE(mic_level_text(meter, silence, clock.steady_now()));
  clock.advance(std::chrono::milliseconds(319));
  EXPECT_FALSE(mic_level_text(meter, silence, clock.steady_now()));
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(mic_level_text(meter, silence, clock.steady_now()), "等待麦克风输入");
  EXPECT_EQ(meter.level, 0.0F);
  EXPECT_EQ(meter.samples, 0u);
  // The same instant again: the report has opened a new window, so nothing is due.
  EXPECT_FALSE(mic_level_text(meter, silence, clock.steady_now()));
}

// The meter keeps one pace whatever the spacing of the blocks: PulseAudio's
// 80 ms, PipeWire's 2,048-frame cycles, 20 ms. A gap starts it afresh.
TEST(MicrophoneMeter, ReportsAtOnePaceWhateverTheBlockSpacing) {
  // Each spacing must give 10 reports in 3,250 ms, one per 320 ms. Only 42,667 us puts this to the
  // test: eight blocks take 341 ms, so counting each window from the last report would give 9.
  const std::vector<float> block(480, 0.0F);
  for (const auto spacing : {std::chrono::microseconds(80'000), std::chrono::microseconds(42'667),
                             std::chrono::microseconds(20'000)}) {
    ManualClock clock;
    auto meter = new_microphone_meter(clock.steady_now());
    int reports = 0;
    for (auto passed = spacing; passed <= std::chrono::milliseconds(3'250); passed += spacing) {
      clock.advance(spacing);
      reports += mic_level_text(meter, block, clock.steady_now()).has_value();
    }
    EXPECT_EQ(reports, 10) << spacing.count() << " us";
  }
  ManualClock clock;
  auto meter = new_microphone_meter(clock.steady_now());
  // Windows still counted from the start would be due at 2,240 ms and would report at the 2,319 ms
  // check below. Nothing there shows that the gap moved the start to 2,000 ms.
  clock.advance(std::chrono::seconds(2));
  EXPECT_TRUE(mic_level_text(meter, block, clock.steady_now()));
  clock.advance(std::chrono::milliseconds(319));
  EXPECT_FALSE(mic_level_text(meter, block, clock.steady_now()));
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(mic_level_text(meter, block, clock.steady_now()));
}

TEST(MicrophoneMeter, FullScaleSineIsAboutMinusThreeDecibels) {
  ManualClock clock;
  auto meter = new_microphone_meter(clock.steady_now());
  // 4,800 samples at 48 kHz are 44 whole cycles of 440 Hz, so the mean power is half the peak's,
  // or -3.01 dB.
  std::vector<float> sine(4800);
  for (std::size_t index = 0; index < sine.size(); ++index) {
    sine[index] = static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(index) / 48'000.0));
  }
  clock.advance(std::chrono::milliseconds(320));
  EXPECT_EQ(mic_level_text(meter, sine, clock.steady_now()), "麦克风输入 -3 dBFS");
  EXPECT_FLOAT_EQ(meter.level, 0.9F) << "-3.01 dBFS is 0.9498, in the step below the top";
}

// The level moves in the meter's visible steps: a sine that wavers by less
// than half a step reports one level, and each step is a tenth.
TEST(MicrophoneMeter, LevelMovesInTenths) {
  struct Case {
    double decibels;  // of the sine's power
    float level;
  };
  // The level is the decibels plus 60, divided by 60 and rounded to the nearest tenth, so a step
  // is 6 dB wide. -31.7 gives 0.47 and -28.3 gives 0.53, both 0.5; -26.5 gives 0.56 and so 0.6;
  // -57.5 gives 0.04 and so 0.
  const Case cases[] = {{-31.7, 0.5F}, {-30.0, 0.5F}, {-28.3, 0.5F}, {-26.5, 0.6F}, {-57.5, 0.0F}, {-55.0, 0.1F}};
  for (const Case& c : cases) {
    ManualClock clock;
    auto meter = new_microphone_meter(clock.steady_now());
    // A sine's power is half its amplitude squared.
    const double amplitude = std::sqrt(2.0) * std::pow(10.0, c.decibels / 20.0);
    std::vector<float> sine(4800);
    for (std::size_t index = 0; index < sine.size(); ++index) {
      const double phase = 2 * std::numbers::pi * 440.0 * static_cast<double>(index) / 48'000.0;
      sine[index] = static_cast<float>(amplitude * std::sin(phase));
    }
    clock.advance(std::chrono::milliseconds(320));
    ASSERT_TRUE(mic_level_text(meter, sine, clock.steady_now()));
    EXPECT_FLOAT_EQ(meter.level, c.level) << c.decibels << " dB";
  }
}

// A single NaN turns a plain sum of squares into NaN. The block must then read as silence, even
// with a loud sample beside it, and no NaN may get into the level.
TEST(MicrophoneMeter, BrokenSamplesReadAsSilence) {
  ManualClock clock;
  auto meter = new_microphone_meter(clock.steady_now());
  const std::vector<float> broken{std::nanf(""), 0.5F};
  clock.advance(std::chrono::milliseconds(400));
  EXPECT_EQ(mic_level_text(meter, broken, clock.steady_now()), "等待麦克风输入");
  EXPECT_EQ(meter.level, 0.0F);
}

}  // namespace
}  // namespace kelvra::app::session
