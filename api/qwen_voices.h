#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace kelvra::api {

// The live translation model every Qwen session and cloned voice is made for.
inline constexpr std::string_view qwen_live_translate_model = "qwen3.8-livetranslate-flash-realtime";

// The service's own voices, matched whole and case-sensitively.
inline constexpr std::array<std::string_view, 6> qwen_builtin_voices = {"Tina",   "Cindy",  "Ethan",
                                                                        "Serena", "Harvey", "Raymond"};
inline constexpr std::string_view qwen_default_voice = "Tina";
// The voice name that asks for, and confirms, the real-time clone of the
// speaker's own voice. Never a saved clone's id.
inline constexpr std::string_view qwen_realtime_clone_voice = "default";

inline bool is_builtin_qwen_voice(std::string_view voice) {
  return std::find(qwen_builtin_voices.begin(), qwen_builtin_voices.end(), voice) != qwen_builtin_voices.end();
}

}  // namespace kelvra::api
