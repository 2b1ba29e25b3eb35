#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "api/qwen_cloned_voice.h"
#include "api/voice_enrollment_error.h"
#include "base/result.h"

namespace kelvra::providers {

inline constexpr std::string_view qwen_customization_path = "/api/v1/services/audio/tts/customization";

// "https://", the host and the customization path. The host is the
// region's service host without a workspace, else the workspace id, ".",
// the region's label and qwen_workspace_domain_suffix. A non-empty
// `service_host` stands in for either host (tests). Invalid "invalid qwen
// voice workspace" for a workspace id that breaks the rule. Pure.
Result<std::string, api::VoiceEnrollmentError> qwen_customization_endpoint(const api::QwenVoiceScope& scope,
                                                                          std::string_view service_host = {});

// The checks of a creation before anything is sent, in order (the file,
// the name, the language, the reference text), and the JSON body of the
// create request with the file as a data URI. Invalid with the failing
// check's text. An empty `reference_text` is left out. Pure.
Result<std::string, api::VoiceEnrollmentError> qwen_enrollment_body(std::span<const std::uint8_t> wav,
                                                                   std::string_view preferred_name,
                                                                   std::string_view language,
                                                                   std::string_view reference_text);

// The voice that the reply's "output" describes: "voice" and
// "target_model" as texts, "gmt_create" when a text of at most 64 bytes,
// under a copy of `scope`; it must pass validate_qwen_clone against
// `scope`. Any failure is InvalidResponse {result_unknown}. Pure.
Result<api::QwenClonedVoice, api::VoiceEnrollmentError> parse_qwen_clone_reply(const nlohmann::json& output,
                                                                               const api::QwenVoiceScope& scope,
                                                                               bool result_unknown);

}  // namespace kelvra::providers
