/*
 * Checks the ways a reference preview can finish: played to its last sample, dropped while
 * running, or stopped because its output vanished. Each test plays a generated square wave into a
 * sink of the fixture's own and polls reference_io_state for progress. The count of streams that
 * pactl reports on the sink shows whether the preview's stream is open or gone, independently of
 * what the preview says about itself.
 */
#include "audio-routing/reference_preview.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "platform/linux/pulse_cable_driver.h"
#include "testing/pulse/private_pulse.h"
#include "testing/result_assertions.h"

namespace kelvra::audio_routing {
namespace {

using kelvra::testing::pactl;
using kelvra::testing::ScratchSink;
using namespace std::chrono_literals;

std::shared_ptr<const audio::ReferenceClip> tone_clip(std::chrono::milliseconds length) {
  constexpr std::uint32_t rate = 24000;
  // For 300 ms this is 24000 * 300 / 1000 = 7200 samples, which become about 14400 on a 48 kHz
  // output.
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(rate * length.count() / 1000));
  // 24 samples high and 24 low make a period of 48, a 500 Hz square wave at 24000 Hz.
  for (std::size_t n = 0; n < pcm.size(); ++n) pcm[n] = static_cast<std::int16_t>((n % 48) < 24 ? 6000 : -6000);
  return std::make_shared<const audio::ReferenceClip>(value_of(audio::clip_from_recording(rate, pcm)));
}

// Streams the shared daemon plays into that sink.
int streams_on(const ScratchSink& sink) {
  // Stays empty when the sink is not listed, for example after it was unloaded; the count is then
  // 0.
  std::string sink_index;
  std::istringstream sinks(pactl({"list", "short", "sinks"}).out);
  for (std::string line; std::getline(sinks, line);) {
    std::istringstream fields(line);
    std::string index, name;
    fields >> index >> name;
    if (name == sink.name()) sink_index = index;
  }
  int count = 0;
  // The second field of a sink input's short line is the index of its sink, not the name, which is
  // why the index had to be looked up first.
  std::istringstream inputs(pactl({"list", "short", "sink-inputs"}).out);
  for (std::string line; std::getline(inputs, line);) {
    std::istringstream fields(line);
    std::string index, on_sink;
    fields >> index >> on_sink;
    if (!sink_index.empty() && on_sink == sink_index) ++count;
  }
  return count;
}

template <class Condition>
bool eventually(Condition condition, std::chrono::seconds limit = 30s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The shared daemon with headphones of the test's own.
class ReferencePreviewOnTheFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(phones.loaded()); }

  ReferencePreview start(std::chrono::milliseconds length) {
    auto preview = start_reference_preview(routing, tone_clip(length), audio_routing::DevicePreference::id(phones.name()));
    EXPECT_TRUE(preview.ok());
    return value_of(std::move(preview));
  }

  ScratchSink phones{"Preview Phones", 48000, 2};
  WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  AudioRouting routing{process_audio_controllers(), routes, cables};
};

TEST_F(ReferencePreviewOnTheFixture, AShortClipEndsOnceEverySampleWasPlayed) {
  ReferencePreview preview = start(300ms);
  ASSERT_TRUE(eventually([&] { return !reference_io_state(preview).running; }));
  const ReferencePreviewStatus status = reference_io_state(preview);
  EXPECT_EQ(status.outcome, ReferencePreviewOutcome::Ended);
  EXPECT_EQ(status.output_rate, 48000u);
  // 300 ms at 48 kHz, converted.
  EXPECT_NEAR(static_cast<double>(status.samples_queued), 14400.0, 200.0);
  // Ended has to mean heard: a preview that stopped with samples still in its queue would show
  // fewer played than queued.
  EXPECT_EQ(status.queued_samples_played, status.samples_queued);
  // Polled, because running turning false does not vouch for the stream being closed already.
  // After a drop, by contrast, the count is checked at once.
  EXPECT_TRUE(eventually([&] { return streams_on(phones) == 0; }));
}

TEST_F(ReferencePreviewOnTheFixture, DroppingARunningPreviewClosesItsStream) {
  {
    // Far longer than the checks should take, so the clip does not end by itself before the drop
    // is tested.
    ReferencePreview preview = start(20s);
    // A played sample proves that the stream is open, so the count of one below does not race with
    // its opening.
    ASSERT_TRUE(eventually([&] { return reference_io_state(preview).queued_samples_played > 0; }));
    EXPECT_EQ(streams_on(phones), 1);
  }
  // The drop returned after the thread had closed the stream.
  EXPECT_EQ(streams_on(phones), 0);
}

TEST_F(ReferencePreviewOnTheFixture, LosingTheOutputStopsThePreview) {
  ReferencePreview preview = start(20s);
  ASSERT_TRUE(eventually([&] { return reference_io_state(preview).queued_samples_played > 0; }));
  ASSERT_TRUE(phones.unload());
  ASSERT_TRUE(eventually([&] { return !reference_io_state(preview).running; }));
  // The outcome tells a lost output from a clip that played to its end; running is false in both
  // cases.
  EXPECT_EQ(reference_io_state(preview).outcome, ReferencePreviewOutcome::OutputStopped);
}

}  // namespace
}  // namespace kelvra::audio_routing
