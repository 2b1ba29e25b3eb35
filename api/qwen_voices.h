#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "api/voice_catalog.h"

namespace kelvra::api {

// The live translation model every Qwen session and cloned voice is made for.
inline constexpr std::string_view qwen_live_translate_model = "qwen3.8-livetranslate-flash-realtime";

inline constexpr std::string_view qwen_default_voice = qwen_voice_rows[0].id;
// The voice name that asks for, and confirms, the real-time clone of the
// speaker's own voice. Never a saved clone's id.
inline constexpr std::string_view qwen_realtime_clone_voice = "default";

// One of the service's own voices, matched whole and case-sensitively.
inline bool is_builtin_qwen_voice(std::string_view voice) {
  const auto system_voices = std::span(qwen_voice_rows).first(qwen_realtime_row);
  return std::any_of(system_voices.begin(), system_voices.end(), [&](const VoiceRow& row) { return row.id == voice; });
}

}  // namespace kelvra::api
