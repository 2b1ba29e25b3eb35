#pragma once

#include <string_view>

namespace kelvra::api {

// The service's two fixed speakers; any other Doubao voice text means the
// speaker's own voice, cloned in real time.
inline constexpr std::string_view doubao_vv_voice = "zh_female_vv_uranus_bigtts";
inline constexpr std::string_view doubao_kanye_voice = "zh_male_jingqiangkanye_emo_mars_bigtts";

inline bool is_builtin_doubao_voice(std::string_view voice) {
  return voice == doubao_vv_voice || voice == doubao_kanye_voice;
}

}  // namespace kelvra::api
