#include "app/session/microphone_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "base/clock.h"

namespace kelvra::app {
namespace {

TEST(MicrophoneMeter, ReportsOncePerWindow) {
  ManualClock clock;
  auto meter = new_microphone_meter(clock.steady_now());
  const std::vector<float> silence(480, 0.0F);
  EXPECT_FALSE(mic_level_text(meter, silence, clock.steady_now()));
  clock.advance(std::chrono::milliseconds(249));
  EXPECT_FALSE(mic_level_text(meter, silence, clock.steady_now()));
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(mic_level_text(meter, silence, clock.steady_now()), "等待麦克风输入");
  EXPECT_EQ(meter.level, 0.0F);
  EXPECT_EQ(meter.samples, 0u);
  EXPECT_FALSE(mic_level_text(meter, silence, clock.steady_now()));
}

TEST(MicrophoneMeter, FullScaleSineIsAboutMinusThreeDecibels) {
  ManualClock clock;
  auto meter = new_microphone_meter(clock.steady_now());
  std::vector<float> sine(4800);
  for (std::size_t index = 0; index < sine.size(); ++index) {
    sine[index] = static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(index) / 48'000.0));
  }
  clock.advance(std::chrono::milliseconds(250));
  EXPECT_EQ(mic_level_text(meter, sine, clock.steady_now()), "麦克风输入 -3 dBFS");
  EXPECT_NEAR(meter.level, 0.95F, 0.01F);
}

TEST(MicrophoneMeter, BrokenSamplesReadAsSilence) {
  ManualClock clock;
  auto meter = new_microphone_meter(clock.steady_now());
  const std::vector<float> broken{std::nanf(""), 0.5F};
  clock.advance(std::chrono::milliseconds(300));
  EXPECT_EQ(mic_level_text(meter, broken, clock.steady_now()), "等待麦克风输入");
  EXPECT_EQ(meter.level, 0.0F);
}

}  // namespace
}  // namespace kelvra::app
