#pragma once

#include <string_view>

// The fixed English texts the providers give their failures. The window
// never shows them: engine/failure_reason.cpp maps each to its reason, so
// each is written here once, for the provider that writes it and the table
// that reads it. What a provider appends after one (a language code, the
// service's words) is for the log.
namespace kelvra::providers {

inline constexpr std::string_view session_already_closed_text = "provider session already closed";
inline constexpr std::string_view audio_writer_not_started_text = "provider audio writer not started";
inline constexpr std::string_view audio_writer_closed_text = "provider audio writer closed";
inline constexpr std::string_view audio_input_backlog_text = "provider audio input backlog exceeded";

inline constexpr std::string_view endpoint_override_insecure_text =
    "endpoint override must use wss:// unless it names a loopback host";
inline constexpr std::string_view managed_clone_refused_text =
    "personal cloned voice cannot be used with the Kelvra managed service";

inline constexpr std::string_view qwen_voice_confirmation_invalid_text = "invalid qwen voice confirmation";
inline constexpr std::string_view qwen_voice_mode_unconfirmed_text = "qwen selected voice mode was not confirmed by server";
inline constexpr std::string_view qwen_voice_unsupported_text = "unsupported qwen voice";
inline constexpr std::string_view qwen_voice_modes_combined_text = "qwen realtime and pre-created voice modes cannot be combined";
inline constexpr std::string_view qwen_target_unsupported_text = "unsupported qwen speech target language";
inline constexpr std::string_view qwen_input_unsupported_text = "unsupported qwen input language";
inline constexpr std::string_view qwen_workspace_id_invalid_text = "invalid qwen workspace id";
inline constexpr std::string_view qwen_region_missing_text = "qwen region is not selected";

inline constexpr std::string_view doubao_voice_unsupported_text = "unsupported doubao voice";
inline constexpr std::string_view doubao_language_unsupported_text = "unsupported doubao speech language/voice combination";
inline constexpr std::string_view doubao_fixed_voice_target_text = "doubao fixed voices require a zh or en target";
inline constexpr std::string_view doubao_dialogue_endpoint_text = "dialogue endpoint is not the translation product";
// A SessionFailed event: "(<code>): <the service's message>" follows the
// first; the second is one without its metadata.
inline constexpr std::string_view doubao_session_failed_text = "doubao session failed";
inline constexpr std::string_view doubao_session_failed_bare_text = "doubao SessionFailed";

// Followed by " " and the language code.
inline constexpr std::string_view gemini_target_unsupported_text = "unsupported gemini target";
inline constexpr std::string_view openai_target_unsupported_text = "unsupported openai target";
inline constexpr std::string_view openai_other_model_text = "not the translation model";

}  // namespace kelvra::providers
