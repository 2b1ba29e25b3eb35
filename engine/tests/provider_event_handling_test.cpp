/*
 * Feeds provider events to an engine audio path and checks whether the connection goes on,
 * finishes, reconnects or fails. The answer depends on the provider kind, on the path's stopping
 * flag and on what earlier events left in the path, so events are replayed in order on one path.
 * The remaining tests cover the lifetime of audio frames, the decoding of PCM bytes and the
 * wording of errors.
 */
#include "engine/provider_event_handling.h"

#include <gtest/gtest.h>

#include "testing/fake_provider/fake_provider.h"

namespace kelvra::engine {
namespace {

using kelvra::testing::fake_audio;
using kelvra::testing::fake_ended;
using kelvra::testing::fake_failed;
using kelvra::testing::fake_notice;
using Kind = ProviderEventOutcome::Kind;
using providers::ProviderError;
using providers::ProviderEvent;
using providers::ProviderKind;

// The outcome is compared whole, so an error must match in its text as well as its kind.
struct Step {
  ProviderEvent event;
  ProviderEventOutcome outcome;
};

// The steps share one path, so a step's expected outcome can depend on those before it: the second
// Gemini end is an error only because the first used up the reconnect.
struct Sequence {
  const char* name;
  ProviderKind kind;
  bool stopping;
  std::vector<Step> steps;
};

ProviderEventOutcome go_on() { return {Kind::Continue, {}}; }
ProviderEventOutcome finished() { return {Kind::Finished, {}}; }
ProviderEventOutcome reconnect() { return {Kind::Reconnect, {}}; }
ProviderEventOutcome error(std::string text) { return {Kind::Error, std::move(text)}; }

TEST(ProviderEventHandling, DecidesWhatEachEventMeansForTheConnection) {
  // The notice must read exactly "goAway" to make a Gemini end reconnect. While stopping, neither
  // that notice nor a failure's text changes the result, which is Finished.
  const std::vector<Sequence> sequences = {
      {"gemini goAway then end reconnects once", ProviderKind::GeminiLiveTranslate, false,
       {{fake_notice("goAway"), go_on()}, {fake_ended(), reconnect()}, {fake_ended(), error("gemini reconnect ended")}}},
      {"gemini end without goAway finishes", ProviderKind::GeminiLiveTranslate, false, {{fake_ended(), finished()}}},
      {"gemini goAway in another case or with a space", ProviderKind::GeminiLiveTranslate, false,
       {{fake_notice("goaway"), go_on()}, {fake_notice("goAway "), go_on()}, {fake_ended(), finished()}}},
      {"gemini failure reconnects, then is an error", ProviderKind::GeminiLiveTranslate, false,
       {{fake_failed("socket read failed"), reconnect()}, {fake_failed("socket read failed"), error("socket read failed")}}},
      {"gemini failure without text finishes", ProviderKind::GeminiLiveTranslate, false, {{fake_failed(std::nullopt), finished()}}},
      {"doubao failure with text", ProviderKind::DoubaoAst, false, {{fake_failed("boom"), error("boom")}}},
      {"doubao failure without text", ProviderKind::DoubaoAst, false, {{fake_failed(std::nullopt), finished()}}},
      {"doubao ignores goAway", ProviderKind::DoubaoAst, false, {{fake_notice("goAway"), go_on()}, {fake_ended(), finished()}}},
      {"any failure while stopping", ProviderKind::OpenAiTranslate, true, {{fake_failed("late"), finished()}}},
      {"gemini end while stopping", ProviderKind::GeminiLiveTranslate, true,
       {{fake_notice("goAway"), go_on()}, {fake_ended(), finished()}}},
      {"audio and notices continue", ProviderKind::QwenLiveTranslate, false,
       {{fake_audio({1, 2}, 24'000), go_on()}, {fake_notice("usage_unavailable"), go_on()}}},
  };
  for (const Sequence& sequence : sequences) {
    // A new path for each sequence keeps a reconnect used in one from affecting the next.
    EngineAudioPath path = new_engine_audio_path(api::MeetingDirection::Speak, sequence.kind);
    path.stopping = sequence.stopping;
    for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
      EXPECT_EQ(handle_provider_event(path, sequence.steps[i].event), sequence.steps[i].outcome)
          << sequence.name << ", step " << i;
    }
  }
}

TEST(ProviderEventHandling, ReleasesTheAudioFrame) {
  EngineAudioPath path = new_engine_audio_path(api::MeetingDirection::Speak, ProviderKind::DoubaoAst);
  ProviderEvent audio = fake_audio({1, 2, 3}, 16'000);
  // The weak pointer has to be taken before the event is moved away. It watches the PCM buffer
  // without keeping it alive.
  std::weak_ptr<const ByteBuffer> pcm = std::get<ProviderEvent::Audio>(audio.value).frame.pcm;
  // Moving the event in hands over the only strong reference the test holds, so the buffer must be
  // gone once the call returns. A copy kept in the path would leave the pointer unexpired.
  EXPECT_EQ(handle_provider_event(path, std::move(audio)), go_on());
  EXPECT_TRUE(pcm.expired());
}

TEST(ProviderEventHandling, PcmBytesBecomeSamplesLowByteFirst) {
  // Bytes 0x34, 0x12 make 0x1234 and two 0xff bytes make -1. The fifth byte has no partner and is
  // dropped instead of becoming a sample.
  EXPECT_EQ(pcm_bytes_to_samples(std::vector<std::uint8_t>{0x34, 0x12, 0xff, 0xff, 0x07}),
            (std::vector<std::int16_t>{0x1234, -1}));
  EXPECT_TRUE(pcm_bytes_to_samples({}).empty());
}

TEST(ProviderEventHandling, ErrorTexts) {
  // The mismatch text gives the rates in argument order. A missing key names the provider kind,
  // while protocol, network and resample errors return their own words unchanged.
  EXPECT_EQ(provider_error_text(ProviderError::sample_rate_mismatch(48'000, 16'000)), "sample rate 48000 != 16000");
  EXPECT_EQ(provider_error_text(ProviderError::missing_key(ProviderKind::QwenLiveTranslate)),
            "missing api key for QwenLiveTranslate");
  EXPECT_EQ(provider_error_text(ProviderError::protocol("p")), "p");
  EXPECT_EQ(provider_error_text(ProviderError::network("n")), "n");
  EXPECT_EQ(provider_error_text(ProviderError::resample("r")), "r");
}

}  // namespace
}  // namespace kelvra::engine
