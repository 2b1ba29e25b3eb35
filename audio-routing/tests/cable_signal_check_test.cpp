/*
 * Covers what the cable signal check can show without a sound server: the shape of the generated
 * tone, the arithmetic of the level meter, and two route setups that the check turns down with a
 * fixed text.
 */
#include "audio-routing/cable_signal_check.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio-routing/cable_detection.h"
#include "audio-routing/tests/routing_fakes.h"

namespace kelvra::audio_routing {
namespace {

using testing::FakeRouting;

TEST(TestTone, IsOneSecondOf440HzAtTheStreamsRate) {
  for (const std::uint32_t rate : {44100u, 48000u}) {
    const std::vector<float> tone = make_test_tone(rate);
    ASSERT_EQ(tone.size(), rate);
    double sum_of_squares = 0;
    int rising_zero_crossings = 0;
    for (std::size_t n = 0; n < tone.size(); ++n) {
      sum_of_squares += tone[n] * tone[n];
      if (n > 0 && tone[n - 1] < 0 && tone[n] >= 0) ++rising_zero_crossings;
    }
    // A sine with a peak of 0.2 has an RMS of 0.2 / sqrt(2), about 0.141.
    EXPECT_NEAR(std::sqrt(sum_of_squares / rate), 0.2 / std::sqrt(2.0), 1e-3);
    // Each cycle rises through zero once. The tolerance of one allows for a first cycle that
    // starts at zero, with no negative sample before it.
    EXPECT_NEAR(rising_zero_crossings, 440, 1);
  }
}

TEST(SignalMeter, ReadsTheRmsAndZeroWhenEmpty) {
  SignalMeter meter;
  EXPECT_EQ(meter.level(), 0.0);
  // The mean of these samples is 0 but their RMS is 0.5, so a meter that averaged without squaring
  // would fail.
  const float samples[] = {0.5f, -0.5f, 0.5f, -0.5f};
  meter.add(samples);
  EXPECT_DOUBLE_EQ(meter.level(), 0.5);
  EXPECT_EQ(meter.samples(), 4u);
  meter.reset();
  EXPECT_EQ(meter.samples(), 0u);
}

TEST(CableSignalCheck, ListenRatesThatDifferOpenNoStream) {
  FakeRouting fake;
  fake.add_cable("speak", std::string(vb_cable_hardware_id));
  // The two ends run at 44100 and 48000 Hz, which must be noticed before any stream is opened.
  fake.add_cable("listen", std::string(hifi_cable_hardware_id), 44100, 48000, false);
  auto tested = run_cable_signal_check(fake.routing, {"speak", "speak_output", "listen", "listen_output"});
  ASSERT_FALSE(tested.ok());
  EXPECT_EQ(tested.error().user_text, hifi_rates_differ_text);
  EXPECT_TRUE(fake.cubeb.streams().empty());
}

TEST(CableSignalCheck, AnUnconfiguredRouteIsTheResolutionsText) {
  FakeRouting fake;
  fake.add_cable("speak", std::string(vb_cable_hardware_id));
  auto tested = run_cable_signal_check(fake.routing, {"speak", "speak_output", "", ""});
  ASSERT_FALSE(tested.ok());
  EXPECT_EQ(tested.error().user_text, "Windows Listen cable is not configured");
}

}  // namespace
}  // namespace kelvra::audio_routing
