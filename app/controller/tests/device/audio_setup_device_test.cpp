#include <gtest/gtest.h>

#include "app/meeting/preflight_result.h"
#include "app/devices/tests/audio_setup_fixture.h"
#include "audio-routing/audio_controller_registry.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/pulse/private_pulse.h"

namespace kelvra::app::meeting {
namespace {

// A preflight whose detection is the shared daemon's real one (both cables
// loaded): the routes follow it, are saved and put in force, and the start
// moves on to the device refresh.
TEST(AudioSetupOnTheFixture, PreflightAppliesTheDetectedRoutes) {
  platform::PulseCableDriver cables;
  auto detection = audio_routing::detect_windows_cables(cables, audio_routing::process_audio_controllers());
  ASSERT_TRUE(detection.ok()) << detection.error().user_text;

  testing::AudioSetupFixture fixture;
  auto& state = fixture.window.state();
  state.signed_in = true;
  fixture.settings.settings.listen_source = store::ListenSourceSetting::meeting_bus();
  fixture.settings.settings.windows_audio_auto = true;
  fixture.settings.settings.windows_audio = detection->routes;
  MeetingStart start;
  const std::uint32_t generation = start.wait_for_preflight(fixture.window, "audio key", {});

  apply_audio_preflight_result(fixture.window, start, fixture.setup, {detection->routes, generation, *detection, {}});

  EXPECT_EQ(fixture.catalog.count(), 1);
  EXPECT_EQ(start.state(), MeetingStartState::DeviceRefresh);
  EXPECT_TRUE(state.hifi_cable_ready);
  EXPECT_EQ(state.cable_status_text, "已就绪");
  auto in_force = fixture.routes.current();
  ASSERT_TRUE(in_force.ok()) << in_force.error().user_text;
  EXPECT_EQ(*in_force, detection->routes);
  EXPECT_EQ(store::listen_source_text(fixture.store.load_settings().listen_source), "meeting-bus");
}

}  // namespace
}  // namespace kelvra::app::meeting
