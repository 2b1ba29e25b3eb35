#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kelvra::api {

// One fixed row of a translation voice picker: the id the service is asked
// for and the label in both interface languages.
struct VoiceRow {
  std::string_view id;
  std::string_view chinese;
  std::string_view english;
};

// Qwen's own voices in the picker's order, then the real-time clone of the
// speaker ("@realtime").
inline constexpr std::array<VoiceRow, 7> qwen_voice_rows = {{
    {"Tina", "系统音色 · Tina · 甜美温暖", "System · Tina · Sweet, warm"},
    {"Serena", "系统音色 · Serena · 温柔", "System · Serena · Gentle"},
    {"Cindy", "系统音色 · Cindy · 台湾口音", "System · Cindy · Taiwanese accent"},
    {"Ethan", "系统音色 · Ethan · 阳光", "System · Ethan · Sunny"},
    {"Raymond", "系统音色 · Raymond · 清亮", "System · Raymond · Clear"},
    {"Harvey", "系统音色 · Harvey · 低沉温和", "System · Harvey · Deep, mild"},
    {"@realtime", "实时克隆输入声音", "Clone input voice in real time"},
}};
// The row of the real-time clone; the rows before it are the system voices.
inline constexpr std::size_t qwen_realtime_row = 6;

// Doubao: the real-time clone (no voice id), then its two fixed speakers.
inline constexpr std::array<VoiceRow, 3> doubao_voice_rows = {{
    {"", "实时克隆输入声音", "Clone input voice in real time"},
    {"zh_female_vv_uranus_bigtts", "系统音色 · VV · 女声", "System · VV · Female"},
    {"zh_male_jingqiangkanye_emo_mars_bigtts", "系统音色 · 京腔侃爷 · 男声", "System · Jingqiangkanye · Male"},
}};

}  // namespace kelvra::api
