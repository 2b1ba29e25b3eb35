// The venue page's controller with the real venue worker on the private
// PulseAudio: the test microphone is interpreted by a fake Qwen service
// into a scratch sink, started and stopped through the fake window, with
// the run's captions kept in the session history and exported.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/venue/tests/venue_controller_fixture.h"
#include "app/venue/venue_devices.h"
#include "audio-routing/audio_controller_registry.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/fake_qwen_server.h"
#include "testing/pulse/private_pulse.h"

namespace kelvra::app::venue {
namespace {

using audio_routing::DevicePreference;

using kelvra::testing::FakeQwenServer;
using kelvra::testing::ScratchSink;

// SetUp replaces the base fixture's clock, device layer, catalogue and provider hooks before the
// test body calls spawn(), so the worker runs on real devices and only the service at the far end
// is fake.
class VenueControllerOnPulse : public testing::VenueControllerTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sink.loaded());
    // The sound daemon and the sockets move in real time, so the run needs the system clock for
    // its waits.
    wait_clock = &engine::WaitClock::system();
    device_layer = routed_venue_devices(routing);
    gather_catalog = [this] { return workers::gather_venue_catalog(routing); };
    provider_factory = [this](providers::ProviderKind kind, const providers::EnvProviderKeys& keys,
                              const providers::ProviderOptions& options)
        -> Result<std::unique_ptr<providers::TranslationProvider>> {
      // The options arrive const, so a copy carries the local endpoint; the kind, the keys and the
      // other options reach create_provider unchanged.
      providers::ProviderOptions local = options;
      local.endpoint_override = server.url("/api-ws/v1/realtime?model=qwen3-livetranslate-flash-realtime");
      return providers::create_provider(kind, keys, local,
                                        providers::ConnectionSettings{{}, &no_proxy, &timings,
                                                                      providers::system_idle_timer()});
    };
    environment.unset("USERPROFILE");
    use_personal_keys(true);
    keys->set(providers::EnvProviderKeys{std::nullopt, std::nullopt, std::nullopt, "sk-venue", std::nullopt});
    // Held to the end of SetUp, since the settings are shared behind this mutex and the fields
    // below must be seen as one change.
    std::lock_guard lock(settings->mutex);
    settings->settings.qwen_region = "intl";
    store::VenueSettings& venue = settings->settings.venue;
    venue.provider = "qwen";
    venue.source_language = "auto";
    venue.target_language = "en";
    venue.qwen_voice = "Tina";  // the voice the fake service confirms
    venue.qwen_realtime_clone = false;
    venue.input = DevicePreference::id("kelvra_test_mic");
    // The sink's name doubles as its device id, which is also how the test finds it in the
    // catalogue.
    venue.output = DevicePreference::id(sink.name());
  }

  // Searches the whole message history on each call, so an append that came between two polls is
  // still found.
  bool heard_room() const {
    for (const std::string& message : server.messages()) {
      if (message.find("input_audio_buffer.append") != std::string::npos) return true;
    }
    return false;
  }

  const FakeEnvironment no_proxy;
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  // Built from routes and cables, which must therefore stay declared above it: members are
  // constructed in declaration order.
  audio_routing::AudioRouting routing{audio_routing::process_audio_controllers(), routes, cables};
  ScratchSink sink{"Venue Hall Speaker", 48'000, 2};
  FakeQwenServer server;
};

TEST_F(VenueControllerOnPulse, ARunStartsShowsAndKeepsItsCaptionsAndIsExported) {
  open_history();
  spawn();
  // The sink has to be in the catalogue before the start button is checked, because the saved
  // output names it.
  ASSERT_TRUE(tick_until([&] {
    const auto& outputs = view().catalog.outputs;
    return std::any_of(outputs.begin(), outputs.end(), [&](const auto& device) { return device.id == sink.name(); });
  }));
  tick();
  ASSERT_EQ(shown().venue_notice_text, "");
  ASSERT_TRUE(shown().venue_start_enabled);

  // An empty notice straight after the click shows that the start was not refused; the phase is
  // waited for separately.
  callbacks().start_venue.invoke();
  ASSERT_EQ(view().notice, "");
  // Read from the record: a run that fails at once has taken it down again.
  ASSERT_TRUE(wrote("venue_starting=true")) << shown().venue_notice_text;
  ASSERT_TRUE(tick_until([&] { return shown().venue_phase == static_cast<int>(VenuePhase::Running); }))
      << shown().venue_notice_text;
  // This waits on the service, not on the page, so it does not tick. The caption is sent only
  // after microphone audio has arrived, which proves the path into the service first.
  ASSERT_TRUE(kelvra::testing::wait_until([&] {
    (void)server.wait_for_messages(server.messages().size() + 1);
    return heard_room();
  }));

  server.send(FakeQwenServer::transcript_done("response.audio_transcript.done", "welcome to the hall"));
  ASSERT_TRUE(tick_until([&] {
    const auto& rows = shown().venue_caption_rows;
    return std::any_of(rows.begin(), rows.end(),
                       [](const api::CaptionRow& row) { return row.translation == "welcome to the hall"; });
  }));

  // Nothing ticks or waits between the stop and the checks: by the time the callback returns, the
  // page must show the run as over and the session must be on disk with its end time.
  window->callbacks().stop_venue.invoke();
  EXPECT_FALSE(shown().venue_running);
  const std::vector<history::Session> stored = sessions_on_disk();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(stored[0].ended_at.has_value());
  EXPECT_TRUE(std::any_of(stored[0].captions.begin(), stored[0].captions.end(),
                          [](const auto& caption) { return caption.translation == "welcome to the hall"; }));

  callbacks().export_venue_record.invoke();
  // The export is named after the stored session's id, so an id of "42" would give Kelvra-42.srt.
  const std::filesystem::path file = folder.path() / "home" / "Downloads" / ("Kelvra-" + stored[0].id + ".srt");
  EXPECT_EQ(shown().toast_text, "已导出：" + file.string());
  std::ifstream exported(file);
  std::stringstream text;
  // A file that could not be opened leaves the text empty, so the search below fails in that case
  // too.
  text << exported.rdbuf();
  EXPECT_NE(text.str().find("welcome to the hall"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace kelvra::app::venue
