#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "api/qwen_cloned_voice.h"
#include "api/doubao_voice_records.h"
#include "api/qwen_workspace.h"

namespace kelvra::app::store {

// Saved cloned voices, as kept in the settings. Plain values; the stored
// form checks only shape, never content (ids, model, readiness are checked
// where a voice is chosen or used).

// The Qwen records are shared with the providers.
using api::QwenClonedVoice;
using api::QwenVoiceScope;

// One element of `qwen_clones`.
struct SavedQwenVoice {
  std::string name;
  QwenClonedVoice voice;

  bool operator==(const SavedQwenVoice&) const = default;
};

// The Doubao records live with the provider layer that speaks with them.
using api::DoubaoClonedVoice;
using api::DoubaoVoiceSlot;
using api::DoubaoVoiceState;

// One element of `doubao_clones`.
struct SavedDoubaoVoice {
  std::string name;
  DoubaoClonedVoice voice;
  // The user confirmed the first-use cost of the voice.
  bool usage_approved = false;

  bool operator==(const SavedDoubaoVoice&) const = default;
};

}  // namespace kelvra::app::store
