#include "engine/failure_reason.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "api/qwen_cloned_voice.h"
#include "api/runtime_text.h"
#include "base/log.h"
#include "net/request_refusal_texts.h"

namespace kelvra::engine {
namespace {

using providers::ProviderError;

bool has_chinese(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Latin words a Chinese text may hold: names, not English.
bool has_english(std::string text) {
  for (const char* name : {"Kelvra", "API", "URL", "ID"}) {
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name)) text.erase(at, std::string(name).size());
  }
  return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// Every reason reads whole in both languages, alone and in each notice that
// carries one: a reason added without its phrase row fails here.
TEST(FailureReasons, EveryReasonReadsInBothLanguagesInEveryNotice) {
  for (const FailureReason reason : failure_reasons()) {
    const std::string chinese(failure_reason_text(reason));
    SCOPED_TRACE(chinese);
    EXPECT_FALSE(has_english(chinese));
    const std::string english = api::translate_runtime_text(chinese, true);
    EXPECT_FALSE(has_chinese(english)) << english;
    EXPECT_EQ(api::translate_runtime_text(english, false), chinese);
    // The Chinese window keeps a label put before the English words.
    EXPECT_EQ(api::translate_runtime_text("我听：" + english, false), "我听：" + chinese);
    for (const std::string& notice : {"我说：" + chinese, "我听：" + chinese, api::phrase("输出 {0}：{1}", false, {"2", chinese})}) {
      EXPECT_FALSE(has_chinese(api::translate_runtime_text(notice, true))) << notice;
      EXPECT_FALSE(has_english(api::translate_runtime_text(notice, false))) << notice;
    }
  }
}

// Every fixed text the layers below write, as they write it (each is the
// constant its writer uses, so a reworded writer rewords the rule too),
// reaches the notice as its
// reason's words in both languages, behind either direction's label; the
// log names its reason and keeps the words.
TEST(FailureReasons, EveryFixedTextReadsAsItsReasonInBothLanguages) {
  for (const FailureTextRule& rule : failure_text_rules()) {
    const std::string reported = std::string(rule.text) + ": tail";
    SCOPED_TRACE(reported);
    // An earlier rule that also takes this text must give the same reason.
    EXPECT_EQ(failure_reason_of(rule.text), rule.reason);
    const log::Capture log;
    const std::string notice = failure_notice_text(ProviderError::protocol(reported));
    EXPECT_EQ(notice, failure_reason_text(rule.reason));
    EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_FAILURE"),
              std::vector<std::string>{fmt::format("KELVRA_FAILURE reason={} detail=\"{}\"",
                                                   failure_reason_name(rule.reason), reported)});
    EXPECT_EQ(refusal_notice_text(reported), notice);
    for (const std::string_view label : {"我说：", "我听："}) {
      const std::string shown = std::string(label) + notice;
      const std::string english = api::translate_runtime_text(shown, true);
      EXPECT_FALSE(has_chinese(english)) << english;
      EXPECT_EQ(english.find(rule.text), std::string::npos);
      EXPECT_EQ(api::translate_runtime_text(english, false), shown);
    }
  }
}

// The log's name of each reason: its own, never a neighbour's.
TEST(FailureReasons, EachReasonHasItsOwnLogName) {
  struct Row {
    FailureReason reason;
    std::string_view name;
  };
  const Row rows[] = {
      {FailureReason::ReconnectEnded, "reconnect_ended"},
      {FailureReason::SessionEnded, "session_ended"},
      {FailureReason::PartStopped, "part_stopped"},
      {FailureReason::AudioBacklog, "audio_backlog"},
      {FailureReason::AudioConversion, "audio_conversion"},
      {FailureReason::VenueOutputsInvalid, "venue_outputs_invalid"},
      {FailureReason::VoiceNotConfirmed, "voice_not_confirmed"},
      {FailureReason::VoiceUnavailable, "voice_unavailable"},
      {FailureReason::VoiceMismatch, "voice_mismatch"},
      {FailureReason::VoiceNotReady, "voice_not_ready"},
      {FailureReason::SavedVoiceMissing, "saved_voice_missing"},
      {FailureReason::ClonedVoiceManaged, "cloned_voice_managed"},
      {FailureReason::VoiceModesCombined, "voice_modes_combined"},
      {FailureReason::LanguageUnsupported, "language_unsupported"},
      {FailureReason::WorkspaceInvalid, "workspace_invalid"},
      {FailureReason::RegionMissing, "region_missing"},
      {FailureReason::EndpointInvalid, "endpoint_invalid"},
      {FailureReason::ConnectionSettingsInvalid, "connection_settings_invalid"},
  };
  ASSERT_EQ(std::size(rows), failure_reasons().size());
  for (const Row& row : rows) EXPECT_EQ(failure_reason_name(row.reason), row.name);
  const log::Capture log;
  (void)failure_notice_text(ProviderError::protocol(std::string(api::qwen_clone_model_mismatch_text)));
  (void)failure_notice_text(ProviderError::protocol(std::string(net::websocket_url_invalid_text) + ": leftover"));
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_FAILURE"),
            (std::vector<std::string>{
                "KELVRA_FAILURE reason=voice_mismatch detail=\"qwen cloned voice model does not match\"",
                "KELVRA_FAILURE reason=endpoint_invalid detail=\"invalid WebSocket URL: leftover\""}));
}

// What the writers compose around their constants, and the two kinds that
// are no text.
TEST(FailureReasons, ComposedTextsAndConversionsMapToTheirReason) {
  struct Case {
    ProviderError error;
    FailureReason reason;
  };
  const Case cases[] = {
      {ProviderError::sample_rate_mismatch(48'000, 16'000), FailureReason::AudioConversion},
      {ProviderError::resample("resampler refused 0 channels"), FailureReason::AudioConversion},
      {ProviderError::protocol("doubao session failed (45000001): bad key <redacted>"), FailureReason::SessionEnded},
      {ProviderError::protocol("doubao SessionFailed"), FailureReason::SessionEnded},
      {ProviderError::protocol("unsupported gemini target fr"), FailureReason::LanguageUnsupported},
      {ProviderError::network("provider audio input backlog exceeded"), FailureReason::AudioBacklog},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.debug());
    EXPECT_EQ(failure_notice_text(c.error), failure_reason_text(c.reason));
  }
}

// Texts that are no fixed text keep their words: the providers' phrases
// and a service's own words (already in their safe form); a missing key's
// text has its own row.
TEST(FailureReasons, OtherTextsKeepTheirWords) {
  EXPECT_EQ(failure_notice_text(ProviderError::network("翻译节点暂不可达，请检查网络后重试")),
            "翻译节点暂不可达，请检查网络后重试");
  EXPECT_EQ(failure_notice_text(ProviderError::protocol("InvalidParameter: voice")), "InvalidParameter: voice");
  // A missing key names the service as the window does, never the kind.
  const std::string missing = failure_notice_text(ProviderError::missing_key(providers::ProviderKind::DoubaoAst));
  EXPECT_EQ(missing, "缺少 豆包同声传译 的 API 密钥");
  EXPECT_EQ(api::translate_runtime_text("我听：" + missing, true), "Listening: Missing API key for Doubao Interpreter");
  EXPECT_EQ(failure_reason_of("the gemini reconnect ended"), std::nullopt);
  // The meeting's wording of a reason, which the venue's shares.
  EXPECT_EQ(api::translate_runtime_text("我听：" + failure_notice_text(ProviderError::protocol("gemini reconnect ended")), true),
            "Listening: The translation service disconnected again after reconnecting. Start translation again.");
}

}  // namespace
}  // namespace kelvra::engine
