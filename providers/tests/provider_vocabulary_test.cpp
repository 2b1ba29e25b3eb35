#include <gtest/gtest.h>

#include "providers/provider_error.h"
#include "providers/translation_provider.h"

namespace kelvra::providers {
namespace {

TEST(ProviderKind, TableOfRatesAndTicks) {
  struct Row {
    ProviderKind kind;
    std::string_view name;
    std::string_view model;
    SessionReady ready;
  };
  using std::chrono::milliseconds;
  const Row rows[] = {
      {ProviderKind::DoubaoAst, "DoubaoAst", "Doubao AST 2.0", {milliseconds(80), 16'000, 16'000, true}},
      {ProviderKind::GeminiLiveTranslate, "GeminiLiveTranslate", "gemini-3.5-live-translate-preview",
       {milliseconds(100), 16'000, 24'000, true}},
      {ProviderKind::OpenAiTranslate, "OpenAiTranslate", "gpt-realtime-translate",
       {milliseconds(200), 24'000, 24'000, true}},
      {ProviderKind::QwenLiveTranslate, "QwenLiveTranslate", "qwen3.8-livetranslate-flash-realtime",
       {milliseconds(100), 16'000, 24'000, true}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(provider_kind_name(row.kind), row.name);
    EXPECT_EQ(provider_model_id(row.kind), row.model);
    EXPECT_EQ(session_ready_for(row.kind), row.ready) << row.name;
    EXPECT_EQ(provider_kind_from_service_name(provider_service_name(row.kind)), row.kind) << row.name;
  }
  EXPECT_EQ(provider_kind_from_service_name("qwen"), ProviderKind::QwenLiveTranslate);
  EXPECT_EQ(provider_kind_from_service_name("Gemini"), ProviderKind::DoubaoAst);
}

TEST(ProviderError, DisplayTexts) {
  EXPECT_EQ(ProviderError::sample_rate_mismatch(16'000, 24'000).display(), "sample rate 16000 != 24000");
  EXPECT_EQ(ProviderError::missing_key(ProviderKind::QwenLiveTranslate).display(),
            "missing api key for QwenLiveTranslate");
  EXPECT_EQ(ProviderError::network("断开").display(), "断开");
  EXPECT_EQ(ProviderError::sample_rate_mismatch(1, 2).debug(), "SampleRateMismatch { got: 1, expected: 2 }");
}

TEST(JsonEventType, OnlyAStringTypeOfAJsonObjectCounts) {
  EXPECT_EQ(json_event_type(R"({"type":"error","error":{"message":"x"}})"), "error");
  EXPECT_EQ(json_event_type(R"({"type":3})"), std::nullopt);
  EXPECT_EQ(json_event_type("not json"), std::nullopt);
  EXPECT_EQ(json_event_type(R"(["type"])"), std::nullopt);
  EXPECT_EQ(json_event_type(R"({"kind":"x"})"), std::nullopt);
}

}  // namespace
}  // namespace kelvra::providers
