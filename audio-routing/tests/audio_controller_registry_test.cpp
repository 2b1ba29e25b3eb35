/*
 * Checks how the registry starts its controller and lists devices, with a fake cubeb in place of
 * the sound server. The fixture's starter counts its calls and can be told to fail first, which
 * shows whether a controller was shared, retried or given up.
 */
#include "audio-routing/audio_controller_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "audio/tests/fake_cubeb.h"
#include "testing/result_assertions.h"

namespace kelvra::audio_routing {
namespace {

using audio::testing::FakeCubeb;

class RegistryTest : public ::testing::Test {
 protected:
  // The lambda keeps `this`, so a registry built from it must not outlive the fixture; the tests
  // hold theirs as locals.
  ControllerStarter counting_starter() {
    return [this]() -> Result<std::shared_ptr<audio::AudioController>> {
      ++starts;
      // Every failure uses up one of the planned ones: with failures_left = 1 the first start
      // fails and the second succeeds, which makes two starts in all.
      if (failures_left > 0) {
        --failures_left;
        return fail(ErrorKind::Io, "cubeb context: Error");
      }
      return audio::spawn_audio_controller(fake, environment);
    };
  }

  FakeCubeb fake;
  FakeEnvironment environment;
  std::atomic<int> starts{0};
  int failures_left = 0;
};

TEST_F(RegistryTest, TwoFirstCallsShareOneController) {
  AudioControllerRegistry registry(counting_starter());
  std::shared_ptr<audio::AudioController> first, second;
  // Either thread may get there first; the test holds in both orders. The join comes before
  // `first` is read.
  std::thread other([&] { first = value_of(registry.controller()); });
  second = value_of(registry.controller());
  other.join();
  EXPECT_EQ(starts.load(), 1);
  EXPECT_EQ(first, second);
}

TEST_F(RegistryTest, AFailedStartIsTriedAgainOnTheNextCall) {
  failures_left = 1;
  AudioControllerRegistry registry(counting_starter());
  auto failed = registry.controller();
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().user_text, "cubeb context: Error");
  EXPECT_TRUE(registry.controller().ok());
  EXPECT_EQ(starts.load(), 2);
}

TEST_F(RegistryTest, AStartThatEndsAbnormallyPoisonsTheRegistry) {
  AudioControllerRegistry registry([]() -> Result<std::shared_ptr<audio::AudioController>> {
    throw std::runtime_error("boom");
  });
  // The second call shows that the poisoned state lasts and that the exception does not reach the
  // caller.
  for (int call = 0; call < 2; ++call) {
    auto result = registry.controller();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().user_text, "audio controller registry poisoned");
  }
}

TEST_F(RegistryTest, EndpointsListInputsFirstAndStopAtTheFirstFailure) {
  fake.inputs = {{.id = "mic-1"}, {.id = "mic-2"}};
  fake.outputs = {{.id = "out"}};
  AudioControllerRegistry registry(counting_starter());
  auto endpoints = list_audio_endpoints(registry);
  ASSERT_TRUE(endpoints.ok());
  ASSERT_EQ(endpoints->size(), 3u);
  EXPECT_EQ((*endpoints)[0].id, "mic-1");
  EXPECT_EQ((*endpoints)[1].id, "mic-2");
  EXPECT_EQ((*endpoints)[2].id, "out");
  EXPECT_EQ((*endpoints)[2].direction, audio::StreamDirection::Output);

  fake.enumerate_result = CUBEB_ERROR;
  // Counted before the failing call, because the successful listing above has already enumerated
  // the outputs. An unchanged count afterwards proves that the failed input listing ended the
  // call.
  const int outputs_before = fake.enumerations(CUBEB_DEVICE_TYPE_OUTPUT);
  auto failed = list_audio_endpoints(registry);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().user_text, "cubeb enumerate: Error");
  EXPECT_EQ(fake.enumerations(CUBEB_DEVICE_TYPE_OUTPUT), outputs_before);
}

}  // namespace
}  // namespace kelvra::audio_routing
