/*
 * Checks how provider keys are picked out of an environment, and how a provider kind plus those
 * keys becomes a concrete provider. The first test compares whole key sets, so a value landing in
 * the wrong field fails the row. The second builds providers from one options object that it
 * changes between calls. The refusals it gets at connect then serve as proof of which settings
 * reached the provider.
 */
#include <gtest/gtest.h>

#include "providers/doubao/doubao_provider.h"
#include "providers/gemini/gemini_provider.h"
#include "providers/openai/openai_provider.h"
#include "providers/qwen/qwen_provider.h"
#include "providers/provider_factory.h"
#include "providers/tests/session_harness.h"
#include "testing/result_assertions.h"

namespace kelvra::providers {
namespace {

TEST(LoadEnvProviderKeys, FirstPresentVariableWins) {
  struct Row {
    const char* name;
    FakeEnvironment environment;
    EnvProviderKeys expected;
  };
  // Expected values are positional: Doubao, Gemini, OpenAI, Qwen, workspace id. An empty variable
  // counts as absent, and so does the byte 0xFF, which is not valid UTF-8, so that row falls
  // through to q2. OpenAI has no second name to fall back on here, and its empty value ends as
  // nullopt.
  const Row rows[] = {
      {"nothing", {}, {}},
      {"new names first",
       {{"KELVRA_DOUBAO_API_KEY", "d1"}, {"DOUBAO_TRANSLATE_API_KEY", "d2"}, {"KELVRA_GEMINI_API_KEY", "g1"},
        {"GEMINI_TRANSLATE_API_KEY", "g2"}, {"KELVRA_DASHSCOPE_API_KEY", "q1"}, {"QIANWEN_TRANSLATE_API_KEY", "q2"},
        {"KELVRA_OPENAI_API_KEY", "o1"}},
       {"d1", "g1", "o1", "q1", std::nullopt}},
      {"empty first names fall through",
       {{"KELVRA_DOUBAO_API_KEY", ""}, {"DOUBAO_TRANSLATE_API_KEY", "d2"}, {"KELVRA_GEMINI_API_KEY", ""},
        {"GEMINI_TRANSLATE_API_KEY", "g2"}, {"KELVRA_DASHSCOPE_API_KEY", "\xff"}, {"QIANWEN_TRANSLATE_API_KEY", "q2"},
        {"KELVRA_OPENAI_API_KEY", ""}},
       {"d2", "g2", std::nullopt, "q2", std::nullopt}},
      {"values are not trimmed", {{"DOUBAO_TRANSLATE_API_KEY", " d "}}, {" d ", {}, {}, {}, {}}},
      {"workspace address", {{"KELVRA_QWEN_WORKSPACE_ID", "https://ws-1.dashscope.aliyuncs.com/"}},
       {{}, {}, {}, {}, "ws-1"}},
      {"refused workspace kept as read", {{"KELVRA_QWEN_WORKSPACE_ID", "Not A Workspace"}},
       {{}, {}, {}, {}, "Not A Workspace"}},
  };
  for (const Row& row : rows) EXPECT_EQ(load_env_provider_keys(row.environment), row.expected) << row.name;
}

TEST(CreateProvider, BuildsEachKindWithCopiesOfItsSettings) {
  const EnvProviderKeys keys{"doubao-key", "gemini-key", std::nullopt, "qwen-key", std::nullopt};
  ProviderOptions options;
  // The returned owner is a temporary that lives to the end of the full expression, so the raw
  // pointer is compared while the provider still exists.
  EXPECT_NE(dynamic_cast<DoubaoProvider*>(create_provider(ProviderKind::DoubaoAst, keys, options).get()), nullptr);
  EXPECT_NE(dynamic_cast<GeminiProvider*>(create_provider(ProviderKind::GeminiLiveTranslate, keys, options).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<OpenAiProvider*>(create_provider(ProviderKind::OpenAiTranslate, keys, options).get()), nullptr);
  EXPECT_NE(dynamic_cast<QwenProvider*>(create_provider(ProviderKind::QwenLiveTranslate, keys, options).get()), nullptr);

  // OpenAI without a key is built, and refuses at connect.
  auto openai = create_provider(ProviderKind::OpenAiTranslate, keys, options);
  SessionHarness openai_session(*openai);
  auto missing = openai_session.connect("en");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().display(), "missing api key for OpenAiTranslate");

  // The Doubao voice, clone and relay options reach the provider.
  options.doubao_voice = "not_a_voice";
  auto doubao = create_provider(ProviderKind::DoubaoAst, keys, options);
  SessionHarness voice_session(*doubao);
  EXPECT_EQ(error_of(voice_session.connect("en")), ProviderError::protocol("unsupported doubao voice"));

  // The unsupported voice set above stays in the options. The error expected below is nevertheless
  // the one about the clone and the relay, so that refusal takes precedence over the voice's.
  options.doubao_clone = api::DoubaoClonedVoice{};
  options.relay = ManagedRelay{"ws://127.0.0.1:9/", "token", std::nullopt, "standard", api::MeetingDirection::Speak};
  auto relayed = create_provider(ProviderKind::DoubaoAst, keys, options);
  SessionHarness relay_session(*relayed);
  EXPECT_EQ(error_of(relay_session.connect("en")),
            ProviderError::protocol("personal cloned voice cannot be used with the Kelvra managed service"));
}

}  // namespace
}  // namespace kelvra::providers
