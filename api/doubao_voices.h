#pragma once

#include <string_view>

#include "api/voice_catalog.h"

namespace kelvra::api {

// The service's two fixed speakers; any other Doubao voice text means the
// speaker's own voice, cloned in real time.
inline constexpr std::string_view doubao_vv_voice = doubao_voice_rows[1].id;
inline constexpr std::string_view doubao_kanye_voice = doubao_voice_rows[2].id;

inline bool is_builtin_doubao_voice(std::string_view voice) {
  return voice == doubao_vv_voice || voice == doubao_kanye_voice;
}

}  // namespace kelvra::api
