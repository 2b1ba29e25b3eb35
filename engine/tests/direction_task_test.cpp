/*
 * Runs the task for one meeting direction against the fake provider and checks what it leaves on
 * the failure and usage channels, then checks the language codes chosen for a direction and
 * provider kind. A task test scripts the fake before the start, since the connect happens on the
 * fixture's runtime thread. It then joins the task through result_of before it reads a channel, so
 * the non-waiting try_receive calls cannot run ahead of the task.
 */
#include "engine/direction_task.h"

#include <gtest/gtest.h>

#include "engine/tests/drive_fixture.h"

namespace kelvra::engine::testing {
namespace {

using kelvra::testing::FakeConnect;
using providers::ProviderError;

// Inherits the constructors so that a test can pick the provider kind, which task_inputs then uses
// for both the audio path and the task.
struct DirectionFixture : DriveFixture {
  using DriveFixture::DriveFixture;

  // Call this once per fixture: it moves the capture receiver out. The test keeps its own ends of
  // the other channels, to send the stop and to read what the task reported.
  DirectionTaskInputs task_inputs(api::MeetingDirection direction, std::uint64_t generation) {
    return DirectionTaskInputs{.languages = *api::resolve_language_pair("zh", "ja"),
                               .state = new_engine_audio_path(direction, kind),
                               .usage_init = UsageInit{"bill", usage.sender},
                               .capture = std::move(capture.receiver),
                               .stop = stop.receiver,
                               .playback = playback.sender,
                               .captions = captions.sender,
                               .failures = failures.sender,
                               .provider = fake.provider(),
                               .generation = generation,
                               .direction = direction,
                               .kind = kind};
  }

  // Room for more than one, so that a repeated report would queue up where the test can find it.
  Channel<DirectionFailure> failures = make_channel<DirectionFailure>(8);
};

TEST(DirectionTask, AFailureIsReportedOnceWithTheDirectionLabelAndRedacted) {
  struct Row {
    api::MeetingDirection direction;
    const char* expected;
  };
  for (const Row& row : {Row{api::MeetingDirection::Speak, "我说：refused Authorization: Bearer <redacted>"},
                         Row{api::MeetingDirection::Listen, "我听：refused Authorization: Bearer <redacted>"}}) {
    // A fresh fixture per row, because the capture receiver is used up and no report or record may
    // carry over.
    DirectionFixture fixture;
    fixture.fake.script_connect(failing_connect(ProviderError::protocol("refused Authorization: Bearer sk-9")));
    auto task = fixture.start(run_direction_task(fixture.task_inputs(row.direction, 41), fixture.context()));
    EXPECT_FALSE(fixture.result_of(task).ok());
    auto failure = fixture.failures.receiver.try_receive();
    ASSERT_EQ(failure.status, ReceiveStatus::Received);
    // The generation from the inputs comes back unchanged, and the text gains the direction's
    // label in front.
    EXPECT_EQ(*failure.value, (DirectionFailure{41, row.direction, row.expected}));
    EXPECT_NE(fixture.failures.receiver.try_receive().status, ReceiveStatus::Received);
    // The record was finished first, with the error's text.
    auto record = fixture.usage.receiver.try_receive();
    ASSERT_EQ(record.status, ReceiveStatus::Received);
    // The usage record carries the same redacted text, but without the label.
    EXPECT_EQ(record.value->error, "refused Authorization: Bearer <redacted>");
  }
}

TEST(DirectionTask, ANormalEndReportsNothingAndConnectsWithTheDirectionsLanguages) {
  DirectionFixture fixture(ProviderKind::GeminiLiveTranslate);
  auto task = fixture.start(run_direction_task(fixture.task_inputs(api::MeetingDirection::Listen, 3), fixture.context()));
  // A stop sent before the connect would end the run without one, leaving no parameters to check.
  fixture.wait_until_running();
  // Gemini has no final-usage wait after a stop, so the task ends without the manual clock being
  // advanced.
  fixture.stop.sender.send(true);
  auto result = fixture.result_of(task);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->direction, api::MeetingDirection::Listen);
  EXPECT_NE(fixture.failures.receiver.try_receive().status, ReceiveStatus::Received);
  const auto params = fixture.fake.connect_params();
  ASSERT_EQ(params.size(), 1u);
  // The pair is zh to ja as spoken; listening swaps it, so ja is the source and zh the target.
  EXPECT_EQ(params[0].source_language, "ja");
  EXPECT_EQ(params[0].target_language, "zh-Hans");  // Gemini's form of zh
  EXPECT_FALSE(params[0].bilingual);
  EXPECT_EQ(params[0].provider_kind, ProviderKind::GeminiLiveTranslate);
  auto record = fixture.usage.receiver.try_receive();
  ASSERT_EQ(record.status, ReceiveStatus::Received);
  EXPECT_EQ(record.value->direction, "listen");
}

TEST(DirectionLanguageCodes, EachDirectionGetsItsPair) {
  using api::MeetingDirection;
  struct Row {
    api::LanguagePair languages;
    ProviderKind kind;
    MeetingDirection direction;
    const char* source;
    const char* target;
  };
  const auto pair = *api::resolve_language_pair("ja", "ko");
  // In a split pair the first two codes serve Speak and the last two Listen, so Listen is not the
  // reverse of Speak: fr to de, but es to pt.
  const auto split = *api::resolve_split_pair("fr", "de", "es", "pt");
  // The codes also depend on the kind: zh stays zh for Doubao and OpenAI but becomes zh-Hans for
  // Gemini, which likewise turns pt into pt-BR.
  for (const Row& row : {Row{api::LanguagePair::zh_en(), ProviderKind::DoubaoAst, MeetingDirection::Speak, "zh", "en"},
                         Row{api::LanguagePair::zh_en(), ProviderKind::DoubaoAst, MeetingDirection::Listen, "en", "zh"},
                         Row{api::LanguagePair::en_zh(), ProviderKind::OpenAiTranslate, MeetingDirection::Speak, "en", "zh"},
                         Row{api::LanguagePair::en_zh(), ProviderKind::GeminiLiveTranslate, MeetingDirection::Speak, "en", "zh-Hans"},
                         Row{pair, ProviderKind::QwenLiveTranslate, MeetingDirection::Speak, "ja", "ko"},
                         Row{pair, ProviderKind::QwenLiveTranslate, MeetingDirection::Listen, "ko", "ja"},
                         Row{split, ProviderKind::DoubaoAst, MeetingDirection::Speak, "fr", "de"},
                         Row{split, ProviderKind::GeminiLiveTranslate, MeetingDirection::Listen, "es", "pt-BR"}}) {
    const auto params = direction_language_codes(row.kind, row.direction, row.languages);
    EXPECT_EQ(params.source_language, row.source);
    EXPECT_EQ(params.target_language, row.target);
    EXPECT_EQ(params.provider_kind, row.kind);
  }
}

}  // namespace
}  // namespace kelvra::engine::testing
