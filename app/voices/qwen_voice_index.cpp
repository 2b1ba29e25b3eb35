/*
 * Finds the picker row by comparing ids in catalog order, stopping before the realtime row.
 */
#include "app/voices/qwen_voice_index.h"

#include "api/voice_catalog.h"

namespace kelvra::app::voices {

int builtin_qwen_voice_index(std::string_view voice) {
  for (std::size_t i = 0; i < api::qwen_realtime_row; ++i) {
    if (api::qwen_voice_rows[i].id == voice) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace kelvra::app::voices
