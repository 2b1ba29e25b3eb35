#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "api/qwen_cloned_voice.h"
#include "api/qwen_workspace.h"

namespace kelvra::app {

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

// The Doubao slot a voice occupies. Equal when of the same variant with the
// same text.
struct DoubaoVoiceSlot {
  struct Prepaid {
    std::string speaker_id;
    bool operator==(const Prepaid&) const = default;
  };
  struct Postpaid {
    std::string custom_speaker_id;
    bool operator==(const Postpaid&) const = default;
  };
  std::variant<Prepaid, Postpaid> value;

  bool operator==(const DoubaoVoiceSlot&) const = default;
};

// The training state the Doubao service reports; the index is the service's
// numeric status, so the order is fixed.
enum class DoubaoVoiceState : std::uint8_t { NotFound, Training, Ready, Failed, Active };

// One cloned voice at the Doubao service.
struct DoubaoClonedVoice {
  DoubaoVoiceSlot slot;
  std::string speaker_id;
  DoubaoVoiceState state = DoubaoVoiceState::NotFound;
  std::uint32_t model_type = 0;
  // The service's creation time, copied unchanged.
  std::optional<std::uint64_t> created_at_ms;

  bool operator==(const DoubaoClonedVoice&) const = default;
};

// One element of `doubao_clones`.
struct SavedDoubaoVoice {
  std::string name;
  DoubaoClonedVoice voice;
  // The user confirmed the first-use cost of the voice.
  bool usage_approved = false;

  bool operator==(const SavedDoubaoVoice&) const = default;
};

}  // namespace kelvra::app
