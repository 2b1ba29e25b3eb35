/*
 * Checks playing a reference clip on a chosen output and recording from a chosen input, over the
 * fake audio library. A start either fails with an outcome and leaves no stream behind, or returns
 * a preview whose state is polled until it stops running. Nothing pulls audio from the fake's
 * streams here, so a started preview has to notice the stall and end by itself.
 */
#include "audio-routing/reference_preview.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "audio-routing/tests/routing_fakes.h"
#include "testing/result_assertions.h"

namespace kelvra::audio_routing {
namespace {

using audio::RecordingFailure;
using testing::FakeRouting;

// A square wave with a period of 48 samples, 24 high and 24 low. The tests ask for 24,000 samples
// at 24,000 Hz, which is one second at 500 Hz.
std::shared_ptr<const audio::ReferenceClip> tone_clip(std::uint32_t rate_hz, std::size_t samples) {
  std::vector<std::int16_t> pcm(samples);
  for (std::size_t n = 0; n < samples; ++n) pcm[n] = static_cast<std::int16_t>((n % 48) < 24 ? 8000 : -8000);
  return std::make_shared<const audio::ReferenceClip>(value_of(audio::clip_from_recording(rate_hz, pcm)));
}

TEST(ReferencePreviewStart, FailsWithoutAPlayableOutput) {
  struct Row {
    const char* name;
    std::uint32_t rate_hz;
    const char* preference;
    ReferencePreviewOutcome outcome;
  };
  // In the second row the id does exist, so the lookup succeeds and the failure comes from the
  // device's rate.
  const Row rows[] = {
      {"unknown id", 48000, "uid:nowhere", ReferencePreviewOutcome::OutputUnavailable},
      {"rate above what an audition plays", 384000, "uid:phones", ReferencePreviewOutcome::PlaybackFailed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeRouting fake;
    fake.cubeb.outputs.push_back({.id = "phones", .name = "Phones", .default_rate = row.rate_hz});
    auto preview = start_reference_preview(fake.routing, tone_clip(24000, 24000), device_preference_from_text(row.preference));
    ASSERT_FALSE(preview.ok());
    EXPECT_EQ(preview.error(), row.outcome);
    EXPECT_EQ(fake.cubeb.live_streams(), 0);
  }
}

TEST(ReferencePreviewStart, AnOutputThatTakesNothingStalls) {
  FakeRouting fake;
  fake.cubeb.outputs.push_back({.id = "phones", .name = "Phones", .default_rate = 48000});
  auto preview = start_reference_preview(fake.routing, tone_clip(24000, 24000), device_preference_from_text("default"));
  ASSERT_TRUE(preview.ok());
  EXPECT_EQ(reference_io_state(*preview).output_rate, 48000u);
  // An upper bound against hanging; the loop ends as soon as the preview stops, and the check on
  // running tells the two exits apart.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (reference_io_state(*preview).running && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const ReferencePreviewStatus status = reference_io_state(*preview);
  EXPECT_FALSE(status.running);
  EXPECT_EQ(status.outcome, ReferencePreviewOutcome::Stalled);
  // Samples were queued but none was played, which is how a stall differs from a preview that ran
  // to its end.
  EXPECT_EQ(status.queued_samples_played, 0u);
  EXPECT_GT(status.samples_queued, 0u);
  // The preview object is still alive, so the stream was closed by the stall and not by its
  // destructor.
  EXPECT_EQ(fake.cubeb.live_streams(), 0);
}

TEST(RecordingOnDevice, ANameTwoInputsShareIsRefused) {
  FakeRouting fake;
  fake.cubeb.inputs.push_back({.id = "mic_a", .name = "Desk Mic"});
  fake.cubeb.inputs.push_back({.id = "mic_b", .name = "Desk Mic"});
  fake.cubeb.inputs.push_back({.id = "mic_c", .name = "Headset"});
  // A shared name, an empty id, an unknown id and an unknown name end in the same failure; a
  // shared name does not fall back to the first match.
  for (const char* refused : {"Desk Mic", "uid:", "uid:mic_z", "Nobody"}) {
    SCOPED_TRACE(refused);
    auto recording = start_recording_on_device(fake.routing, device_preference_from_text(refused));
    ASSERT_FALSE(recording.ok());
    EXPECT_EQ(recording.error(), RecordingFailure::OpenFailed);
  }
  // The id picks mic_b although its name is shared, and "Headset" occurs once. Each recording is
  // destroyed at the end of its pass, before the next one starts.
  for (const char* chosen : {"uid:mic_b", "Headset"}) {
    SCOPED_TRACE(chosen);
    auto recording = start_recording_on_device(fake.routing, device_preference_from_text(chosen));
    ASSERT_TRUE(recording.ok());
  }
}

}  // namespace
}  // namespace kelvra::audio_routing
