/*
 * Builds a controller registry while its sound server is not running, sees the listing fail, then
 * starts the server and polls the same registry until the devices appear. Keeping that one
 * registry is essential: the first failure must not be remembered, or later listings could not
 * succeed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "audio-routing/audio_controller_registry.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/result_assertions.h"

namespace kelvra::audio_routing {
namespace {

using namespace std::chrono_literals;

// A failed listing counts as not containing the device, so the polling loop needs no separate
// check for errors.
bool lists(const Result<std::vector<audio::AudioDevice>>& endpoints, std::string_view id) {
  return endpoints.ok() && std::any_of(endpoints->begin(), endpoints->end(),
                                       [&](const audio::AudioDevice& device) { return device.id == id; });
}

// Started before the sound server (a desktop's autostart can beat the
// session's sound service), the program takes the server up once it runs:
// the library is never left on its ALSA backend.
TEST(ServerStartsLater, ItsDevicesAreListedOnceItRuns) {
  // The server address is read before the daemon starts, so it has to be settled at construction.
  kelvra::testing::PrivatePulseDaemon daemon({.start_now = false});
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  AudioControllerRegistry controllers{[] { return audio::spawn_audio_controller(); }};
  const auto before = list_audio_endpoints(controllers);
  ASSERT_FALSE(before.ok());
  EXPECT_EQ(before.error().user_text, "cubeb context: Error");

  ASSERT_TRUE(daemon.start()) << daemon.log();
  const auto started = std::chrono::steady_clock::now();
  // Begins as a failure, so lists() is false and the loop asks the registry instead of ending at
  // once.
  Result<std::vector<audio::AudioDevice>> after = fail(ErrorKind::Io, "not listed yet");
  while (!lists(after, "kelvra_speak_cable") && std::chrono::steady_clock::now() - started < 30s) {
    std::this_thread::sleep_for(100ms);
    after = list_audio_endpoints(controllers);
  }
  ASSERT_TRUE(lists(after, "kelvra_speak_cable")) << (after.ok() ? "the cable is missing" : error_of(after).user_text);
  EXPECT_TRUE(lists(after, "kelvra_test_mic"));
  EXPECT_EQ(value_of(controllers.controller())->backend_id(), "pulse");
  std::cout << "listed " << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()
            << " ms after the server answered\n";
}

}  // namespace
}  // namespace kelvra::audio_routing
