#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "api/doubao_voice_records.h"
#include "api/qwen_cloned_voice.h"
#include "app/store/creation_receipt.h"
#include "app/store/settings.h"
#include "app/store/shared_settings.h"
#include "app/voices/voice_creation_job.h"
#include "base/result.h"

// The rules of creation receipts: checking a target, making a fresh receipt,
// which receipts block a new attempt, what the creation form shows for a
// receipt, and recording a finished attempt in the settings. Every error is
// InvalidInput whose user_text is one of the fixed texts below; none of them
// changes the settings. All run on the UI thread with the settings locked.
namespace kelvra::app::voices {

inline constexpr std::string_view invalid_doubao_slot_text = "invalid doubao slot";
inline constexpr std::string_view invalid_qwen_scope_text = "invalid qwen scope";
inline constexpr std::string_view invalid_qwen_preferred_name_text = "invalid qwen preferred name";
inline constexpr std::string_view invalid_display_name_text = "invalid voice display name";
inline constexpr std::string_view receipt_provider_mismatch_text = "receipt provider mismatch";
inline constexpr std::string_view receipt_scope_mismatch_text = "receipt voice scope mismatch";
inline constexpr std::string_view receipt_slot_mismatch_text = "receipt voice slot mismatch";
inline constexpr std::string_view missing_receipt_text = "missing creation receipt";
inline constexpr std::string_view target_mismatch_text = "creation target mismatch";
inline constexpr std::string_view provider_mismatch_text = "creation provider mismatch";
inline constexpr std::string_view slot_mismatch_text = "creation slot mismatch";
inline constexpr std::string_view invalid_created_voice_text = "invalid created voice";
inline constexpr std::string_view result_save_failed_text = "creation result save failed";

// At most this many receipts are kept; a new attempt is refused at this count.
inline constexpr std::size_t creation_receipt_limit = 256;

// A finished attempt, as the creation controller hands it over. Never stored.
struct CreationCompletion {
  EnrollmentResult result;
  store::CreationTarget target;
  std::optional<std::string> attempt_id;
  // The service's key now in use is the one the request was made with.
  bool key_unchanged = true;
};

// A target valid on its own: a Doubao slot that validate_doubao_slot
// accepts; a Qwen scope with a valid (or empty) workspace id and a name
// prefix of 1 to 16 ASCII letters, digits or "_". The region is not checked.
Status check_creation_target(const store::CreationTarget& target);

// A display name the user may give: not blank, at most 80 characters and
// no control character (C0, DEL, C1).
bool is_valid_voice_display_name(std::string_view name);

// A fresh Pending receipt with a new attempt id, stamped with the current
// UTC time. `name` is stored as passed (the caller trims it).
Result<store::CreationReceipt> new_creation_receipt(const store::CreationTarget& target, std::string name);

// Whether `receipt` forbids a new attempt for `target`: same target and an
// open outcome (Pending, Unknown, Doubao in Training).
bool receipt_blocks_target(const store::CreationReceipt& receipt, const store::CreationTarget& target);

// The creation form's creation_state and creation_error.
struct CreationFormStatus {
  int state = 0;
  int error = 0;
  bool operator==(const CreationFormStatus&) const = default;
};

// What the form shows for a receipt; a receipt marked account_changed shows 12.
CreationFormStatus receipt_status(const store::CreationReceipt& receipt);
// What the form shows for a Doubao status (the same rule without the
// account row).
CreationFormStatus doubao_status_form(api::DoubaoVoiceState state, std::optional<std::uint32_t> model_type);

// Record a provider answer in one receipt.
Status apply_qwen_voice_to_receipt(store::CreationReceipt& receipt, const api::QwenClonedVoice& voice);
Status apply_doubao_status_to_receipt(store::CreationReceipt& receipt, const api::DoubaoVoiceStatus& status);

// Applies a completion to a copy of `settings` (receipt outcome, the saved
// voice unless the key changed or the attempt failed), saves the copy with
// `save` and adopts it only when that succeeded.
Status complete_voice_creation(store::Settings& settings, const CreationCompletion& completion, const store::SaveSettings& save);

}  // namespace kelvra::app::voices
