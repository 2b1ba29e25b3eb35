#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/store/settings.h"

namespace kelvra::app::voices {

// The rows of the two translation voice pickers and what is chosen in each.
// The controller writes them into qwen_voice_labels, qwen_voice_ids,
// qwen_voice_index, qwen_realtime_clone_selected, doubao_voice_labels,
// doubao_voice_ids, doubao_voice_index and doubao_clone_voice.
struct SystemVoiceCatalog {
  std::vector<std::string> qwen_labels;
  std::vector<std::string> qwen_ids;
  std::int32_t qwen_selected = -1;
  bool qwen_realtime_selected = false;
  std::vector<std::string> doubao_labels;
  std::vector<std::string> doubao_ids;
  std::int32_t doubao_selected = 0;
  bool doubao_clone_voice = false;

  bool operator==(const SystemVoiceCatalog&) const = default;
};

// Qwen: the six system voices, the real-time clone ("@realtime", row 6) and
// the saved clones newest first. Doubao: the real-time clone (empty id) and
// the two system voices. Labels in English or Chinese after `english`; ids
// and selections do not depend on it. Pure.
SystemVoiceCatalog system_voice_catalog(const store::Settings& settings, bool english);

}  // namespace kelvra::app::voices
