/*
 * Pins the vocabulary the providers share: kind names, model ids and session rates, error texts,
 * the Chinese failure messages with their English rows, and the type read from a JSON event. The
 * tests call the functions directly and open no connection. Failure texts from several sources are
 * gathered in one list and sent through the same translation, so a text without an English row
 * shows up as leftover Chinese.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>

#include "api/runtime_text.h"
#include "base/log.h"
#include "providers/connection_failure.h"
#include "providers/managed_relay.h"
#include "providers/provider_error.h"
#include "providers/translation_provider.h"

namespace kelvra::providers {
namespace {

TEST(ProviderKind, TableOfRatesAndTicks) {
  struct Row {
    ProviderKind kind;
    std::string_view name;
    std::string_view model;
    // Period, input rate, output rate, then a flag. For Qwen, 100 ms at 16,000 two-byte samples a
    // second makes 3,200 bytes.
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
  // An unrecognised name gives DoubaoAst instead of an error, and "Gemini" with a capital G is one
  // such name.
  EXPECT_EQ(provider_kind_from_service_name("Gemini"), ProviderKind::DoubaoAst);
}

TEST(ProviderError, DisplayTexts) {
  // The first argument is the rate received and the second the rate expected. Both are plain
  // numbers, so swapping them would still compile.
  EXPECT_EQ(ProviderError::sample_rate_mismatch(16'000, 24'000).display(), "sample rate 16000 != 24000");
  EXPECT_EQ(ProviderError::missing_key(ProviderKind::QwenLiveTranslate).display(),
            "missing api key for QwenLiveTranslate");
  EXPECT_EQ(ProviderError::network("断开").display(), "断开");
  EXPECT_EQ(ProviderError::sample_rate_mismatch(1, 2).debug(), "SampleRateMismatch { got: 1, expected: 2 }");
}

// Every text a connection failure or a relay's close gives the window has
// its English row, also behind the direction's label; the log keeps the
// lower layer's words.
TEST(ConnectionFailureTexts, EachKindReadsInBothLanguages) {
  std::vector<std::string> texts;
  for (auto failure : {ConnectionFailure::Dropped, ConnectionFailure::TimedOut, ConnectionFailure::ProxyTimedOut,
                       ConnectionFailure::TooLarge, ConnectionFailure::Unreachable, ConnectionFailure::ProxyFailed,
                       ConnectionFailure::Broken}) {
    texts.emplace_back(connection_failure_text(failure));
  }
  // The last reason is an unknown one: it too must give a Chinese text that has an English row.
  for (const char* reason : {"UNAUTHORIZED", "NODE_LEASE_EXPIRED", "BILLING_UNAVAILABLE", "INSUFFICIENT_BALANCE",
                             "RECONCILIATION_FAILED", "SOMETHING_NEW"}) {
    texts.push_back(relay_close_text(CloseFrame{4000, reason}));
  }
  texts.push_back(relay_refusal_error({"declined", 401, std::nullopt}, false).text);
  const auto has_chinese = [](std::string_view text) {
    // Common Chinese characters start with the UTF-8 bytes 0xE4 to 0xE9, while ASCII stays below
    // 0x80. Without the cast, a signed char would be negative for these bytes and the comparison
    // would fail.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE4; });
  };
  for (const std::string& text : texts) {
    EXPECT_TRUE(has_chinese(text)) << text;
    const std::string english = api::translate_runtime_text(text, true);
    EXPECT_FALSE(has_chinese(english)) << text << " -> " << english;
    EXPECT_EQ(api::translate_runtime_text("我说：" + text, true), "Speaking: " + english) << text;
  }

  // Created after the loops, so the exact one-line comparison below concerns the connection_error
  // call alone.
  const log::Capture log;
  EXPECT_EQ(connection_error(ConnectionFailure::Dropped, "closed before SessionStarted"),
            ProviderError::network("翻译服务连接已中断"));
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_CONNECTION"),
            std::vector<std::string>{"KELVRA_CONNECTION failure=dropped detail=\"closed before SessionStarted\""});
  // The second argument is the fallback. A timeout and an exceeded body limit have kinds of their
  // own and override it, while connection_refused keeps the kind passed in.
  EXPECT_EQ(connection_failure_of(boost::beast::error::timeout, ConnectionFailure::Broken), ConnectionFailure::TimedOut);
  EXPECT_EQ(connection_failure_of(boost::beast::http::error::body_limit, ConnectionFailure::Unreachable),
            ConnectionFailure::TooLarge);
  EXPECT_EQ(connection_failure_of(boost::asio::error::connection_refused, ConnectionFailure::Unreachable),
            ConnectionFailure::Unreachable);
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
