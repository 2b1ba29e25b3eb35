#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kelvra::api {

// A saved Doubao clone, as kept in the settings and used by the Doubao
// session. Plain values; the stored form checks only shape, never content.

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

// The state of one slot as the service last reported it (the answer to a
// status query or an upload).
struct DoubaoVoiceStatus {
  DoubaoVoiceSlot slot;     // the slot that was asked about
  std::string speaker_id;   // 1 to 256 bytes of A-Z a-z 0-9 _ - .
  DoubaoVoiceState state = DoubaoVoiceState::NotFound;
  // 5 when the service lists a trained model of type 5.
  std::optional<std::uint32_t> model_type;
  // That model's preview, at most 8192 bytes, unchanged.
  std::optional<std::string> demo_audio;
  std::optional<std::uint32_t> available_training_times;
  std::optional<std::uint64_t> create_time;

  bool operator==(const DoubaoVoiceStatus&) const = default;
};

}  // namespace kelvra::api
