/*
 * Runs the audio preflight on faked cables and faked endpoint formats, once with the routes those
 * cables form and once with a listen pair that belongs to no cable. For each run it checks the
 * result given to the callback and the timing line in the error log, and at the end that no
 * endpoint format was set.
 */
#include "app/cable/audio_preflight.h"

#include <gtest/gtest.h>

#include <optional>

#include "audio-routing/hifi_format.h"
#include "audio-routing/tests/routing_fakes.h"
#include "base/log.h"
#include "platform/fake/fake_endpoint_format_control.h"

namespace kelvra::app::cable {
namespace {

using audio_routing::WindowsAudioRoutes;
using audio_routing::WindowsCableDetection;
using platform::WaveFormat;

TEST(AudioPreflight, HandsOverTheOutcomeAndLogsItsDuration) {
  audio_routing::testing::FakeRouting fake;
  fake.add_cable("speak", std::string(audio_routing::vb_cable_hardware_id));
  fake.add_cable("listen", std::string(audio_routing::hifi_cable_hardware_id), 48000, 48000, false);
  platform::FakeEndpointFormatControl formats;
  const WaveFormat stereo_48k = WaveFormat::plain(platform::wave_format_ieee_float, 2, 48000, 32);
  formats.add_endpoint("listen", stereo_48k, stereo_48k);
  formats.add_endpoint("listen_output", stereo_48k, stereo_48k);

  struct Row {
    const char* name;
    WindowsAudioRoutes routes;
    bool ok;
  };
  const Row rows[] = {
      {"the saved pair", {"speak", "speak_output", "listen", "listen_output"}, true},
      {"another pair", {"speak", "speak_output", "elsewhere", "elsewhere_output"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new capture for each row, so the count of one timing line covers this run alone and holds
    // for the failing row too.
    log::Capture lines;
    // Stays empty until the callback runs, so the assertion after the call also shows that the
    // result arrived before run_audio_preflight returned.
    std::optional<Result<WindowsCableDetection>> outcome;
    run_audio_preflight(fake.routing, formats, row.routes,
                        [&](Result<WindowsCableDetection> result) { outcome.emplace(std::move(result)); });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->ok(), row.ok);
    if (!row.ok) {
      EXPECT_EQ(outcome->error().user_text, audio_routing::selected_hifi_changed_text);
    }
    const auto logged = lines.matching(log::Stream::Err, "KELVRA_START phase=audio_preflight elapsed_ms=");
    ASSERT_EQ(logged.size(), 1u);
  }
  // Already at stereo 48 kHz: nothing was set.
  EXPECT_TRUE(formats.sets().empty());
}

}  // namespace
}  // namespace kelvra::app::cable
