#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "providers/provider_error.h"

namespace kelvra::engine {

// Why a meeting direction or a venue output stopped, in the user's terms.
// The engine and the providers word their own failures in English for the
// log ("gemini reconnect ended", "playback worker closed"); each of those
// maps to one of these, and the window shows only these.
enum class FailureReason : std::uint8_t {
  ReconnectEnded,       // the service dropped the session again after its one reconnect
  SessionEnded,         // the service ended the session with a failure of its own
  PartStopped,          // one of our own tasks or workers ended
  AudioBacklog,         // audio for the service kept backing up
  AudioConversion,      // captured audio could not be converted for the service
  VenueOutputsInvalid,  // the outputs disagree on input language or model, or lack a target
  VoiceNotConfirmed,    // the service did not confirm the chosen voice
  VoiceUnavailable,     // the chosen voice is not one the service offers
  VoiceMismatch,        // a cloned voice made for another model, region or workspace
  VoiceNotReady,        // a cloned voice that is not trained for translation yet
  SavedVoiceMissing,    // the saved clone chosen is no longer among the saved voices
  ClonedVoiceManaged,   // a personal cloned voice with the Kelvra service
  VoiceModesCombined,   // a live cloned voice and a created one at once
  LanguageUnsupported,  // the service does not offer the chosen language
  WorkspaceInvalid,     // the Qwen workspace id is not one
  RegionMissing,        // no Qwen region is chosen
  EndpointInvalid,      // a service address override that cannot be used
  ConnectionSettingsInvalid,  // a request header that cannot be sent
};

// Every reason, in declaration order.
std::span<const FailureReason> failure_reasons();

// The reason's name in KELVRA_FAILURE lines ("reconnect_ended").
std::string_view failure_reason_name(FailureReason reason);

// A fixed text a layer below writes (each defined once beside its writer)
// and its reason. A reported text that starts with one has its reason.
struct FailureTextRule {
  std::string_view text;
  FailureReason reason;
};

// Every rule, first match first.
std::span<const FailureTextRule> failure_text_rules();

// The reason's text in Chinese, as the phrase table has it (its English
// column is the English text). Never empty.
std::string_view failure_reason_text(FailureReason reason);

// The reason of a failure text as the engine or a provider wrote it;
// nothing for a text that is no such fixed text (a phrase of the table
// already, or a service's own words).
std::optional<FailureReason> failure_reason_of(std::string_view reported);

// The notice's words for `error`: a fixed English text of the engine or
// the providers becomes its reason's text, after the text is logged
// (redacted) as KELVRA_FAILURE reason=<name> detail="…"; a sample-rate
// mismatch and a failed conversion are AudioConversion; a missing key
// names the service as the window does ("缺少 豆包同声传译 的 API 密钥");
// anything else is the error's own text.
std::string failure_notice_text(const providers::ProviderError& error);

// The same words for a refused check's text (a start's voice check), for
// checks that run on every refresh: nothing is logged.
std::string refusal_notice_text(std::string_view reported);

}  // namespace kelvra::engine
