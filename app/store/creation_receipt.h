#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/store/voice_records.h"

namespace kelvra::app::store {

// What a voice creation attempt creates. Equal when the same variant with
// equal fields, byte for byte.
struct CreationTarget {
  struct Qwen {
    QwenVoiceScope scope;
    std::string preferred_name;
    bool operator==(const Qwen&) const = default;
  };
  struct Doubao {
    DoubaoVoiceSlot slot;
    bool operator==(const Doubao&) const = default;
  };
  std::variant<Qwen, Doubao> value;

  bool operator==(const CreationTarget&) const = default;
};

// The Doubao service's report on a speaker, as kept in a receipt.
struct DoubaoCreationMetadata {
  std::string speaker_id;
  DoubaoVoiceState state = DoubaoVoiceState::NotFound;
  std::optional<std::uint32_t> model_type;
  std::optional<std::uint32_t> available_training_times;
  std::optional<std::uint64_t> created_at_ms;

  bool operator==(const DoubaoCreationMetadata&) const = default;
};

// What is known of an attempt's result.
struct CreationOutcome {
  struct Pending {
    bool operator==(const Pending&) const = default;
  };
  struct Unknown {
    bool operator==(const Unknown&) const = default;
  };
  struct Rejected {
    bool operator==(const Rejected&) const = default;
  };
  struct QwenReady {
    QwenClonedVoice voice;
    bool operator==(const QwenReady&) const = default;
  };
  struct Doubao {
    DoubaoCreationMetadata metadata;
    bool operator==(const Doubao&) const = default;
  };
  std::variant<Pending, Unknown, Rejected, QwenReady, Doubao> value;

  bool operator==(const CreationOutcome&) const = default;
};

// The record of one voice creation attempt, written before its request is
// sent so that an attempt whose result was lost is still known after a
// restart (and is not paid for twice).
struct CreationReceipt {
  // Lower-case hyphenated version-4 UUID.
  std::string attempt_id;
  // UTC milliseconds since the Unix epoch; 0 before the epoch.
  std::uint64_t started_at_ms = 0;
  std::string name;
  CreationTarget target;
  CreationOutcome outcome;
  // The service's personal key had changed or gone when the result arrived.
  bool account_changed = false;

  bool operator==(const CreationReceipt&) const = default;
};

// Open outcomes mean the attempt may still be under way: Pending, Unknown,
// and Doubao while the speaker is Training.
bool outcome_is_open(const CreationOutcome& outcome);

// The last receipt whose target equals `target` (the latest attempt), or null.
const CreationReceipt* latest_receipt_for(const std::vector<CreationReceipt>& receipts,
                                          const CreationTarget& target);

// The first receipt with exactly this attempt id, or null.
CreationReceipt* find_receipt(std::vector<CreationReceipt>& receipts, std::string_view attempt_id);

}  // namespace kelvra::app::store
