#include "engine/failure_reason.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "api/runtime_text.h"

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
    for (const std::string& notice : {"我说：" + chinese, "我听：" + chinese, api::phrase("输出 {0}：{1}", false, {"2", chinese})}) {
      EXPECT_FALSE(has_chinese(api::translate_runtime_text(notice, true))) << notice;
      EXPECT_FALSE(has_english(api::translate_runtime_text(notice, false))) << notice;
    }
  }
}

// What the engine and the providers write, as they write it: none of it
// reaches the notice line.
TEST(FailureReasons, TheEnginesAndProvidersFixedTextsMapToTheirReason) {
  struct Case {
    ProviderError error;
    FailureReason reason;
  };
  const Case cases[] = {
      {ProviderError::protocol("gemini reconnect ended"), FailureReason::ReconnectEnded},
      {ProviderError::protocol("playback worker closed"), FailureReason::PartStopped},
      {ProviderError::protocol("caption worker closed"), FailureReason::PartStopped},
      {ProviderError::protocol("venue transcript task: aborted"), FailureReason::PartStopped},
      {ProviderError::protocol("venue output task failed: bad_alloc"), FailureReason::PartStopped},
      {ProviderError::protocol("venue engine task failed"), FailureReason::PartStopped},
      {ProviderError::protocol("venue device preparation failed"), FailureReason::PartStopped},
      {ProviderError::protocol("venue worker unavailable"), FailureReason::PartStopped},
      {ProviderError::protocol("blocking work was dropped"), FailureReason::PartStopped},
      {ProviderError::protocol("provider session already closed"), FailureReason::PartStopped},
      {ProviderError::protocol("provider audio writer not started"), FailureReason::PartStopped},
      {ProviderError::network("provider audio writer closed"), FailureReason::PartStopped},
      {ProviderError::network("provider audio input backlog exceeded"), FailureReason::AudioBacklog},
      {ProviderError::sample_rate_mismatch(48'000, 16'000), FailureReason::AudioConversion},
      {ProviderError::resample("resampler refused 0 channels"), FailureReason::AudioConversion},
      {ProviderError::protocol("venue requires an output"), FailureReason::VenueOutputsInvalid},
      {ProviderError::protocol("venue outputs must share one input language and model, with a target for each output"),
       FailureReason::VenueOutputsInvalid},
      {ProviderError::protocol("venue target language is missing"), FailureReason::VenueOutputsInvalid},
      {ProviderError::protocol("invalid qwen voice confirmation"), FailureReason::VoiceNotConfirmed},
      {ProviderError::protocol("qwen selected voice mode was not confirmed by server"), FailureReason::VoiceNotConfirmed},
      {ProviderError::protocol("unsupported qwen voice"), FailureReason::VoiceUnavailable},
      {ProviderError::protocol("unsupported doubao voice"), FailureReason::VoiceUnavailable},
      {ProviderError::protocol("personal cloned voice cannot be used with the Kelvra managed service"),
       FailureReason::ClonedVoiceManaged},
      {ProviderError::protocol("qwen realtime and pre-created voice modes cannot be combined"),
       FailureReason::VoiceModesCombined},
      {ProviderError::protocol("unsupported qwen speech target language"), FailureReason::LanguageUnsupported},
      {ProviderError::protocol("unsupported qwen input language"), FailureReason::LanguageUnsupported},
      {ProviderError::protocol("unsupported gemini target fr"), FailureReason::LanguageUnsupported},
      {ProviderError::protocol("unsupported openai target xx"), FailureReason::LanguageUnsupported},
      {ProviderError::protocol("unsupported doubao speech language/voice combination"),
       FailureReason::LanguageUnsupported},
      {ProviderError::protocol("doubao fixed voices require a zh or en target"), FailureReason::LanguageUnsupported},
      {ProviderError::protocol("invalid qwen workspace id"), FailureReason::WorkspaceInvalid},
      {ProviderError::protocol("qwen region is not selected"), FailureReason::RegionMissing},
      {ProviderError::protocol("dialogue endpoint is not the translation product"), FailureReason::EndpointInvalid},
      {ProviderError::protocol("not the translation model"), FailureReason::EndpointInvalid},
      {ProviderError::protocol("endpoint override must use wss:// unless it names a loopback host"),
       FailureReason::EndpointInvalid},
      // Texts of the layers below that a provider passes on.
      {ProviderError::protocol("invalid qwen cloned voice id"), FailureReason::VoiceUnavailable},
      {ProviderError::protocol("invalid doubao clone slot id"), FailureReason::VoiceUnavailable},
      {ProviderError::protocol("invalid doubao cloned speaker id"), FailureReason::VoiceUnavailable},
      {ProviderError::protocol("doubao cloned speaker does not match its slot"), FailureReason::VoiceUnavailable},
      {ProviderError::protocol("doubao voice model is unavailable"), FailureReason::VoiceUnavailable},
      {ProviderError::protocol("invalid qwen voice workspace"), FailureReason::VoiceMismatch},
      {ProviderError::protocol("qwen cloned voice model does not match"), FailureReason::VoiceMismatch},
      {ProviderError::protocol("qwen cloned voice workspace or region does not match"), FailureReason::VoiceMismatch},
      {ProviderError::protocol("doubao clone is not ready for translation"), FailureReason::VoiceNotReady},
      {ProviderError::protocol("unsupported WebSocket scheme"), FailureReason::EndpointInvalid},
      {ProviderError::protocol("missing WebSocket host"), FailureReason::EndpointInvalid},
      {ProviderError::protocol("invalid WebSocket host"), FailureReason::EndpointInvalid},
      {ProviderError::protocol("invalid WebSocket URL: leftover"), FailureReason::EndpointInvalid},
      {ProviderError::protocol("WebSocket URL has no host"), FailureReason::EndpointInvalid},
      {ProviderError::protocol("invalid port in WebSocket URL"), FailureReason::EndpointInvalid},
      {ProviderError::protocol("invalid HTTP header name"), FailureReason::ConnectionSettingsInvalid},
      {ProviderError::protocol("failed to parse header value"), FailureReason::ConnectionSettingsInvalid},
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
  EXPECT_EQ(failure_notice_text(ProviderError::missing_key(providers::ProviderKind::QwenLiveTranslate)),
            "missing api key for QwenLiveTranslate");
  EXPECT_EQ(failure_reason_of("the gemini reconnect ended"), std::nullopt);
  // The meeting's wording of a reason, which the venue's shares.
  EXPECT_EQ(api::translate_runtime_text("我听：" + failure_notice_text(ProviderError::protocol("gemini reconnect ended")), true),
            "Listening: The translation service disconnected again after reconnecting. Start translation again.");
}

}  // namespace
}  // namespace kelvra::engine
