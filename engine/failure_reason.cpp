/*
 * Turns the English error texts of the engine, the network code and the providers into the Chinese
 * notices shown to the user. A reported text is matched by its beginning against one ordered
 * table, which gives a reason; the reason then selects a fixed notice and a short name for the
 * log. Errors that are recognised by their kind skip the table, and a text that no rule matches
 * passes through unchanged. The tables are constants, so the lookups share no mutable state.
 */
#include "engine/failure_reason.h"

#include <array>
#include <cstddef>

#include "api/doubao_clone_check.h"
#include "api/qwen_cloned_voice.h"
#include "api/runtime_text.h"
#include "api/service_catalog.h"
#include "base/blocking_pool.h"
#include "base/log.h"
#include "base/redact.h"
#include "base/unicode_text.h"
#include "engine/engine_failure_texts.h"
#include "net/request_refusal_texts.h"
#include "providers/provider_failure_texts.h"

namespace kelvra::engine {
namespace {

using Reason = FailureReason;

// The position of each entry must equal its enumeration value: 18 entries, holding the values 0 to
// 17.
constexpr std::array all_reasons{
    Reason::ReconnectEnded,     Reason::SessionEnded,       Reason::PartStopped,          Reason::AudioBacklog,
    Reason::AudioConversion,    Reason::VenueOutputsInvalid, Reason::VoiceNotConfirmed,   Reason::VoiceUnavailable,
    Reason::VoiceMismatch,      Reason::VoiceNotReady,      Reason::SavedVoiceMissing,    Reason::ClonedVoiceManaged,
    Reason::VoiceModesCombined, Reason::LanguageUnsupported, Reason::WorkspaceInvalid,    Reason::RegionMissing,
    Reason::EndpointInvalid,    Reason::ConnectionSettingsInvalid,
};

// Evaluated at compile time. Swapping the first two entries would put value 1 at index 0 and stop
// the build.
constexpr bool in_declaration_order() {
  for (std::size_t i = 0; i < all_reasons.size(); ++i) {
    if (static_cast<std::size_t>(all_reasons[i]) != i) return false;
  }
  return true;
}

// A reason added to the enumeration and not here, or out of its place,
// fails to build.
static_assert(all_reasons.size() == static_cast<std::size_t>(Reason::ConnectionSettingsInvalid) + 1);
static_assert(in_declaration_order());

// What follows a text (a language code, a runtime's description, the
// service's words) is for the log. First match wins.
constexpr FailureTextRule rules[] = {
    {gemini_reconnect_ended_text, Reason::ReconnectEnded},
    {providers::doubao_session_failed_text, Reason::SessionEnded},
    {providers::doubao_session_failed_bare_text, Reason::SessionEnded},
    {playback_worker_closed_text, Reason::PartStopped},
    {caption_worker_closed_text, Reason::PartStopped},
    {venue_transcript_task_text, Reason::PartStopped},
    {venue_output_task_failed_text, Reason::PartStopped},
    {venue_engine_task_failed_text, Reason::PartStopped},
    {venue_device_preparation_failed_text, Reason::PartStopped},
    {venue_worker_unavailable_text, Reason::PartStopped},
    {blocking_work_dropped_text, Reason::PartStopped},
    {providers::session_already_closed_text, Reason::PartStopped},
    {providers::audio_writer_not_started_text, Reason::PartStopped},
    {providers::audio_writer_closed_text, Reason::PartStopped},
    {providers::audio_input_backlog_text, Reason::AudioBacklog},
    {venue_requires_output_text, Reason::VenueOutputsInvalid},
    {venue_outputs_disagree_text, Reason::VenueOutputsInvalid},
    {venue_target_missing_text, Reason::VenueOutputsInvalid},
    {providers::qwen_voice_confirmation_invalid_text, Reason::VoiceNotConfirmed},
    {providers::qwen_voice_mode_unconfirmed_text, Reason::VoiceNotConfirmed},
    {providers::qwen_voice_unsupported_text, Reason::VoiceUnavailable},
    {providers::doubao_voice_unsupported_text, Reason::VoiceUnavailable},
    {api::qwen_clone_id_invalid_text, Reason::VoiceUnavailable},
    {api::doubao_slot_invalid_text, Reason::VoiceUnavailable},
    {api::doubao_speaker_invalid_text, Reason::VoiceUnavailable},
    {api::doubao_speaker_slot_mismatch_text, Reason::VoiceUnavailable},
    {api::doubao_model_unavailable_text, Reason::VoiceUnavailable},
    {api::qwen_workspace_rule_text, Reason::VoiceMismatch},
    {api::qwen_clone_model_mismatch_text, Reason::VoiceMismatch},
    {api::qwen_clone_scope_mismatch_text, Reason::VoiceMismatch},
    {api::doubao_clone_not_ready_text, Reason::VoiceNotReady},
    {saved_qwen_clone_missing_text, Reason::SavedVoiceMissing},
    {providers::managed_clone_refused_text, Reason::ClonedVoiceManaged},
    {providers::qwen_voice_modes_combined_text, Reason::VoiceModesCombined},
    {voice_modes_conflict_text, Reason::VoiceModesCombined},
    {providers::qwen_target_unsupported_text, Reason::LanguageUnsupported},
    {providers::qwen_input_unsupported_text, Reason::LanguageUnsupported},
    {providers::gemini_target_unsupported_text, Reason::LanguageUnsupported},
    {providers::openai_target_unsupported_text, Reason::LanguageUnsupported},
    {providers::doubao_language_unsupported_text, Reason::LanguageUnsupported},
    {providers::doubao_fixed_voice_target_text, Reason::LanguageUnsupported},
    {providers::qwen_workspace_id_invalid_text, Reason::WorkspaceInvalid},
    {providers::qwen_region_missing_text, Reason::RegionMissing},
    {providers::doubao_dialogue_endpoint_text, Reason::EndpointInvalid},
    {providers::openai_other_model_text, Reason::EndpointInvalid},
    {providers::endpoint_override_insecure_text, Reason::EndpointInvalid},
    {net::websocket_scheme_unsupported_text, Reason::EndpointInvalid},
    {net::websocket_host_missing_text, Reason::EndpointInvalid},
    {net::websocket_host_invalid_text, Reason::EndpointInvalid},
    {net::websocket_url_invalid_text, Reason::EndpointInvalid},
    {net::websocket_url_without_host_text, Reason::EndpointInvalid},
    {net::websocket_port_invalid_text, Reason::EndpointInvalid},
    {net::header_name_invalid_text, Reason::ConnectionSettingsInvalid},
    {net::websocket_header_value_invalid_text, Reason::ConnectionSettingsInvalid},
};

// Splits a failure in two: the detail goes to the log and the fixed notice goes back to the
// caller. Secrets are redacted from the raw detail before it is quoted.
std::string logged(Reason reason, std::string_view detail) {
  log::failure("KELVRA_FAILURE reason={} detail={}", failure_reason_name(reason), quoted_literal(redact_secrets(detail)));
  return std::string(failure_reason_text(reason));
}

}  // namespace

// The span views a constant with static lifetime, so callers may keep it.
std::span<const FailureReason> failure_reasons() { return all_reasons; }

// In matching order, which a caller that repeats the lookup has to keep.
std::span<const FailureTextRule> failure_text_rules() { return rules; }

// The switch has no default, so a compiler that checks enumeration switches can point out a reason
// without a name.
std::string_view failure_reason_name(FailureReason reason) {
  switch (reason) {
    case Reason::ReconnectEnded: return "reconnect_ended";
    case Reason::SessionEnded: return "session_ended";
    case Reason::PartStopped: return "part_stopped";
    case Reason::AudioBacklog: return "audio_backlog";
    case Reason::AudioConversion: return "audio_conversion";
    case Reason::VenueOutputsInvalid: return "venue_outputs_invalid";
    case Reason::VoiceNotConfirmed: return "voice_not_confirmed";
    case Reason::VoiceUnavailable: return "voice_unavailable";
    case Reason::VoiceMismatch: return "voice_mismatch";
    case Reason::VoiceNotReady: return "voice_not_ready";
    case Reason::SavedVoiceMissing: return "saved_voice_missing";
    case Reason::ClonedVoiceManaged: return "cloned_voice_managed";
    case Reason::VoiceModesCombined: return "voice_modes_combined";
    case Reason::LanguageUnsupported: return "language_unsupported";
    case Reason::WorkspaceInvalid: return "workspace_invalid";
    case Reason::RegionMissing: return "region_missing";
    case Reason::EndpointInvalid: return "endpoint_invalid";
    case Reason::ConnectionSettingsInvalid: return "connection_settings_invalid";
  }
  // Reached only by a value outside the enumeration; it is then named like a stopped part.
  return "part_stopped";
}

// Several rules may lead to one notice, so its wording has to fit each cause mapped to that
// reason.
std::string_view failure_reason_text(FailureReason reason) {
  switch (reason) {
    case Reason::ReconnectEnded: return "翻译服务重连后再次断开，请重新开始翻译";
    case Reason::SessionEnded: return "翻译服务终止了本次会话，请检查密钥和账户后重试";
    case Reason::PartStopped: return "翻译内部组件已停止，请重新开始";
    case Reason::AudioBacklog: return "发往翻译服务的音频持续积压，请检查网络后重试";
    // No rule leads here; failure_notice_text picks this reason from the error's kind.
    case Reason::AudioConversion: return "音频格式转换失败";
    // Covers three rules (no output, disagreeing outputs, a missing target), hence a notice that
    // states the whole requirement instead of one cause.
    case Reason::VenueOutputsInvalid: return "各路输出需使用同一输入语言和模型，并各选目标语言";
    case Reason::VoiceNotConfirmed: return "翻译服务未确认所选音色";
    case Reason::VoiceUnavailable: return "已保存的音色不可用，请重新选择";
    // Names model, region and workspace together, because the rules for each kind of mismatch end
    // in this one reason.
    case Reason::VoiceMismatch: return "音色的模型、地域或业务空间与当前配置不一致";
    case Reason::VoiceNotReady: return "音色尚未就绪，请查询创建状态";
    case Reason::SavedVoiceMissing: return "所选的克隆音色已不存在，请在音频设置中重新选择音色";
    case Reason::ClonedVoiceManaged: return "个人克隆音色不能用于 Kelvra 服务";
    case Reason::VoiceModesCombined: return "实时复刻与预先创建的音色不能同时使用";
    case Reason::LanguageUnsupported: return "当前语种不可用";
    case Reason::WorkspaceInvalid: return "业务空间 ID 或北京 API URL 无效";
    case Reason::RegionMissing: return "未选择千问地域";
    case Reason::EndpointInvalid: return "翻译服务地址设置无效";
    case Reason::ConnectionSettingsInvalid: return "翻译服务的连接参数无效";
  }
  // The same words as for PartStopped, matching the fallback in failure_reason_name.
  return "翻译内部组件已停止，请重新开始";
}

// Tests the rules from the top and stops at the first hit. If one text begins with another, the
// longer one must come first whenever their reasons differ, or it is never reached.
std::optional<FailureReason> failure_reason_of(std::string_view reported) {
  for (const FailureTextRule& rule : rules) {
    // Only the beginning counts, and case matters: "playback worker closed: reset" gives
    // PartStopped, while "error: playback worker closed" gives nothing.
    if (reported.starts_with(rule.text)) return rule.reason;
  }
  return std::nullopt;
}

// The kind is examined before the text, so conversion failures and missing keys get their notice
// however their detail is worded. Only failures that end in a reason are logged here.
std::string failure_notice_text(const providers::ProviderError& error) {
  using Kind = providers::ProviderError::Kind;
  const std::string detail = error.display();
  // Both kinds share one notice; the log detail keeps what tells them apart.
  if (error.kind == Kind::SampleRateMismatch || error.kind == Kind::Resample) {
    return logged(Reason::AudioConversion, detail);
  }
  if (error.kind == Kind::MissingKey) {
    // Built from the service's Chinese display name instead of a fixed text, since the user must
    // know which key to enter. It has no reason and writes no failure line.
    return api::phrase("缺少 {0} 的 API 密钥", false, {api::service_names(error.missing_key_for).window_name_chinese});
  }
  if (auto reason = failure_reason_of(detail)) return logged(*reason, detail);
  // With no rule for it, the error's own description becomes the notice, so a new fixed text needs
  // a rule before users see a Chinese one.
  return detail;
}

// For callers that hold only a text and no error object: the same table, but no check by kind and
// no log line.
std::string refusal_notice_text(std::string_view reported) {
  if (auto reason = failure_reason_of(reported)) return std::string(failure_reason_text(*reason));
  // Copied into a new string, so the result doesn't depend on the lifetime of the text passed in.
  return std::string(reported);
}

}  // namespace kelvra::engine
