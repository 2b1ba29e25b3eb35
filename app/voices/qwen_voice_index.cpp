#include "app/voices/qwen_voice_index.h"

#include <array>

namespace kelvra::app::voices {

int builtin_qwen_voice_index(std::string_view voice) {
  // The picker's order, which is not the catalogue's.
  static constexpr std::array<std::string_view, 6> picker_order = {"Tina",  "Serena",  "Cindy",
                                                                   "Ethan", "Raymond", "Harvey"};
  for (std::size_t i = 0; i < picker_order.size(); ++i) {
    if (picker_order[i] == voice) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace kelvra::app::voices
