#pragma once

#include <string_view>

namespace kelvra::app::voices {

// The row of a built-in Qwen voice in the voice picker: Tina 0, Serena 1,
// Cindy 2, Ethan 3, Raymond 4, Harvey 5; any other name the first row.
int builtin_qwen_voice_index(std::string_view voice);

}  // namespace kelvra::app::voices
