// A venue run whose sound server stops answering (SIGSTOP), on a PulseAudio
// daemon of the test's own.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/venue/venue_worker.h"
#include "audio-routing/audio_controller_registry.h"
#include "base/environment.h"
#include "platform/linux/pulse_cable_driver.h"
#include "providers/qwen/qwen_provider.h"
#include "testing/fake_qwen_server.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/wait_until.h"

namespace kelvra::app::venue {
namespace {

using namespace std::chrono_literals;
using kelvra::testing::FakeQwenServer;
using kelvra::testing::wait_until;

std::size_t appends(const FakeQwenServer& server) {
  const auto messages = server.messages();
  return static_cast<std::size_t>(std::count_if(messages.begin(), messages.end(), [](const std::string& message) {
    return message.find("input_audio_buffer.append") != std::string::npos;
  }));
}

TEST(VenueOnAFrozenServer, TheRunReportsTheInterruptionAndNothingCapturedArrivesLate) {
  kelvra::testing::PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  kelvra::testing::ScopedPulseServer aim(daemon.server());
  kelvra::testing::ScratchSink speaker("Venue Speaker", 48'000, 2, daemon.server());
  ASSERT_TRUE(speaker.loaded());

  const FakeEnvironment no_proxy;
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  audio_routing::AudioRouting routing{audio_routing::process_audio_controllers(), routes, cables};
  FakeQwenServer service;
  auto spawned = spawn_venue_session_worker(VenueWorkerOptions{routed_venue_devices(routing), {}, 2});
  ASSERT_TRUE(spawned.ok()) << spawned.error();
  auto handle = std::move(spawned).value();
  auto provider = providers::new_qwen_provider(
      "sk-venue", std::nullopt, api::QwenRegion::Intl, std::nullopt,
      service.url("/api-ws/v1/realtime?model=qwen3-livetranslate-flash-realtime"),
      providers::ConnectionSettings{{}, &no_proxy, &Timings::defaults(), providers::system_idle_timer()});
  VenueStartRequest start{audio_routing::DevicePreference::id("kelvra_test_mic"),
                          VenueOutputRequest{speaker.name(),
                                             providers::SessionParams{"en", std::nullopt, false,
                                                                      providers::ProviderKind::QwenLiveTranslate},
                                             std::move(provider)},
                          {},
                          {}};
  ASSERT_TRUE(request_venue_start(*handle, std::move(start)).ok());
  auto state = [&] { return venue_state_snapshot(*handle); };
  ASSERT_TRUE(wait_until([&] { return state().run_phase == VenuePhase::Running; })) << state().failure_text;
  ASSERT_TRUE(wait_until([&] {
    (void)service.wait_for_messages(service.messages().size() + 1);
    return appends(service) > 0;
  }));

  ASSERT_EQ(::kill(daemon.pid(), SIGSTOP), 0);
  const auto frozen_at = std::chrono::steady_clock::now();
  const bool failed = wait_until([&] { return state().run_phase == VenuePhase::Failed; });
  const auto noticed_after = std::chrono::steady_clock::now() - frozen_at;
  const std::size_t sent_when_noticed = appends(service);
  std::this_thread::sleep_for(4s);  // the freeze goes on; then the server wakes with the room's audio
  ::kill(daemon.pid(), SIGCONT);
  ASSERT_TRUE(failed) << "still " << static_cast<int>(state().run_phase);
  EXPECT_EQ(state().failure_text, "venue capture device interrupted");
  EXPECT_LE(noticed_after, 3s) << std::chrono::duration_cast<std::chrono::milliseconds>(noticed_after).count()
                               << " ms";

  // What the microphone took during the freeze goes nowhere: no audio
  // reaches the service and nothing is queued to play.
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(appends(service), sent_when_noticed);
  EXPECT_TRUE(handle->shares().primary_queue->playback_is_drained());
}

}  // namespace
}  // namespace kelvra::app::venue
