#include "engine/failure_reason.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "base/log.h"
#include "base/redact.h"
#include "base/unicode_text.h"

namespace kelvra::engine {
namespace {

using Reason = FailureReason;

constexpr std::array all_reasons{
    Reason::ReconnectEnded,      Reason::PartStopped,       Reason::AudioBacklog,       Reason::AudioConversion,
    Reason::VenueOutputsInvalid, Reason::VoiceNotConfirmed, Reason::VoiceUnavailable,   Reason::ClonedVoiceManaged,
    Reason::VoiceModesCombined,  Reason::LanguageUnsupported, Reason::WorkspaceInvalid, Reason::RegionMissing,
    Reason::EndpointInvalid,     Reason::VoiceMismatch,     Reason::VoiceNotReady,      Reason::ConnectionSettingsInvalid,
};

// A reason added to the enumeration and not here fails to build.
static_assert(all_reasons.size() == static_cast<std::size_t>(Reason::ConnectionSettingsInvalid) + 1);

struct ReasonRule {
  std::string_view prefix;
  Reason reason;
};

// The fixed texts, by the words that name the failure; what follows them
// (a language code, a runtime's description) is for the log. First match
// wins.
constexpr ReasonRule rules[] = {
    {"gemini reconnect ended", Reason::ReconnectEnded},
    {"playback worker closed", Reason::PartStopped},
    {"caption worker closed", Reason::PartStopped},
    {"venue transcript task", Reason::PartStopped},
    {"venue output task failed", Reason::PartStopped},
    {"venue engine task failed", Reason::PartStopped},
    {"venue device preparation failed", Reason::PartStopped},
    {"venue worker unavailable", Reason::PartStopped},
    {"blocking work was dropped", Reason::PartStopped},
    {"provider session already closed", Reason::PartStopped},
    {"provider audio writer", Reason::PartStopped},
    {"provider audio input backlog exceeded", Reason::AudioBacklog},
    {"venue requires an output", Reason::VenueOutputsInvalid},
    {"venue outputs must share", Reason::VenueOutputsInvalid},
    {"venue target language is missing", Reason::VenueOutputsInvalid},
    {"invalid qwen voice confirmation", Reason::VoiceNotConfirmed},
    {"qwen selected voice mode was not confirmed", Reason::VoiceNotConfirmed},
    {"unsupported qwen voice", Reason::VoiceUnavailable},
    {"unsupported doubao voice", Reason::VoiceUnavailable},
    {"invalid qwen cloned voice id", Reason::VoiceUnavailable},
    {"invalid doubao clone slot id", Reason::VoiceUnavailable},
    {"invalid doubao cloned speaker id", Reason::VoiceUnavailable},
    {"doubao cloned speaker does not match its slot", Reason::VoiceUnavailable},
    {"doubao voice model is unavailable", Reason::VoiceUnavailable},
    {"invalid qwen voice workspace", Reason::VoiceMismatch},
    {"qwen cloned voice model does not match", Reason::VoiceMismatch},
    {"qwen cloned voice workspace or region does not match", Reason::VoiceMismatch},
    {"doubao clone is not ready for translation", Reason::VoiceNotReady},
    {"personal cloned voice cannot be used", Reason::ClonedVoiceManaged},
    {"qwen realtime and pre-created voice modes", Reason::VoiceModesCombined},
    {"unsupported qwen speech target language", Reason::LanguageUnsupported},
    {"unsupported qwen input language", Reason::LanguageUnsupported},
    {"unsupported gemini target", Reason::LanguageUnsupported},
    {"unsupported openai target", Reason::LanguageUnsupported},
    {"unsupported doubao speech language", Reason::LanguageUnsupported},
    {"doubao fixed voices require", Reason::LanguageUnsupported},
    {"invalid qwen workspace id", Reason::WorkspaceInvalid},
    {"qwen region is not selected", Reason::RegionMissing},
    {"dialogue endpoint is not the translation product", Reason::EndpointInvalid},
    {"not the translation model", Reason::EndpointInvalid},
    {"endpoint override must use wss://", Reason::EndpointInvalid},
    {"unsupported WebSocket scheme", Reason::EndpointInvalid},
    {"missing WebSocket host", Reason::EndpointInvalid},
    {"invalid WebSocket host", Reason::EndpointInvalid},
    {"invalid WebSocket URL", Reason::EndpointInvalid},
    {"WebSocket URL has no host", Reason::EndpointInvalid},
    {"invalid port in WebSocket URL", Reason::EndpointInvalid},
    {"invalid HTTP header name", Reason::ConnectionSettingsInvalid},
    {"failed to parse header value", Reason::ConnectionSettingsInvalid},
};

// For the log, in declaration order.
constexpr std::string_view reason_names[] = {
    "reconnect_ended",  "part_stopped",    "audio_backlog",    "audio_conversion",     "venue_outputs_invalid",
    "voice_not_confirmed", "voice_unavailable", "cloned_voice_managed", "voice_modes_combined", "language_unsupported",
    "workspace_invalid", "region_missing", "endpoint_invalid", "voice_mismatch", "voice_not_ready",
    "connection_settings_invalid",
};
static_assert(std::size(reason_names) == all_reasons.size());

std::string logged(Reason reason, std::string_view detail) {
  log::failure("KELVRA_FAILURE reason={} detail={}", reason_names[static_cast<std::size_t>(reason)],
               quoted_literal(redact_secrets(detail)));
  return std::string(failure_reason_text(reason));
}

}  // namespace

std::span<const FailureReason> failure_reasons() { return all_reasons; }

std::string_view failure_reason_text(FailureReason reason) {
  switch (reason) {
    case Reason::ReconnectEnded: return "翻译服务重连后再次断开，请重新开始翻译";
    case Reason::PartStopped: return "翻译内部组件已停止，请重新开始";
    case Reason::AudioBacklog: return "发往翻译服务的音频持续积压，请检查网络后重试";
    case Reason::AudioConversion: return "音频格式转换失败";
    case Reason::VenueOutputsInvalid: return "各路输出需使用同一输入语言和模型，并各选目标语言";
    case Reason::VoiceNotConfirmed: return "翻译服务未确认所选音色";
    case Reason::VoiceUnavailable: return "已保存的音色不可用，请重新选择";
    case Reason::ClonedVoiceManaged: return "个人克隆音色不能用于 Kelvra 服务";
    case Reason::VoiceModesCombined: return "实时复刻与预先创建的音色不能同时使用";
    case Reason::LanguageUnsupported: return "当前语种不可用";
    case Reason::WorkspaceInvalid: return "业务空间 ID 或北京 API URL 无效";
    case Reason::RegionMissing: return "未选择千问地域";
    case Reason::EndpointInvalid: return "翻译服务地址设置无效";
    case Reason::VoiceMismatch: return "音色的模型、地域或业务空间与当前配置不一致";
    case Reason::VoiceNotReady: return "音色尚未就绪，请查询创建状态";
    case Reason::ConnectionSettingsInvalid: return "翻译服务的连接参数无效";
  }
  return "翻译内部组件已停止，请重新开始";
}

std::optional<FailureReason> failure_reason_of(std::string_view reported) {
  for (const ReasonRule& rule : rules) {
    if (reported.starts_with(rule.prefix)) return rule.reason;
  }
  return std::nullopt;
}

std::string failure_notice_text(const providers::ProviderError& error) {
  using Kind = providers::ProviderError::Kind;
  const std::string detail = error.display();
  if (error.kind == Kind::SampleRateMismatch || error.kind == Kind::Resample) {
    return logged(Reason::AudioConversion, detail);
  }
  if (error.kind == Kind::MissingKey) return detail;
  if (auto reason = failure_reason_of(detail)) return logged(*reason, detail);
  return detail;
}

}  // namespace kelvra::engine
