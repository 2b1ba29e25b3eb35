#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "api/doubao_voice_records.h"
#include "api/qwen_workspace.h"

namespace kelvra::app {

// Saved cloned voices, as kept in the settings. Plain values; the stored
// form checks only shape, never content (ids, model, readiness are checked
// where a voice is chosen or used).

// Where a Qwen voice lives. Equal when region and workspace id are equal.
struct QwenVoiceScope {
  api::QwenRegion region = api::QwenRegion::Beijing;
  std::string workspace_id;

  bool operator==(const QwenVoiceScope&) const = default;
};

// One cloned voice at the Qwen service.
struct QwenClonedVoice {
  std::string voice_id;
  std::string target_model;
  QwenVoiceScope scope;
  // Exactly as the service returned it; not parsed.
  std::optional<std::string> created_at;

  bool operator==(const QwenClonedVoice&) const = default;
};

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

}  // namespace kelvra::app
