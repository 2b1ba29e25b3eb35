/*
 * Makes and settles the receipts of voice creation attempts. A checked target and display name
 * become a Pending receipt; when the attempt ends, the completion finds that receipt by its
 * attempt id, and the answer goes first into the receipt and then into the list of saved voices.
 * Those steps work on a copy of the settings, which replaces the caller's settings only after it
 * has been saved. The form's status numbers are computed from a receipt's outcome each time they
 * are asked for. Nothing is remembered here between calls.
 */
#include "app/voices/creation_receipts.h"

#include <algorithm>

#include "api/doubao_clone_check.h"
#include "base/clock.h"
#include "base/unicode.h"
#include "base/uuid.h"

namespace kelvra::app::voices {

namespace {

constexpr std::size_t longest_display_name = 80;
constexpr std::size_t longest_preferred_name = 16;

Failure<Error> refused(std::string_view text) { return fail(ErrorKind::InvalidInput, std::string(text)); }

// The ranges are spelled out so the answer does not depend on the locale, and bytes of multi-byte
// characters fail whether char is signed or not.
bool is_preferred_name_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// The view borrows the slot's text, so the slot must outlive it. The kind of slot is lost here;
// callers that care compare it themselves.
std::string_view slot_id(const api::DoubaoVoiceSlot& slot) {
  if (const auto* prepaid = std::get_if<api::DoubaoVoiceSlot::Prepaid>(&slot.value)) return prepaid->speaker_id;
  return std::get<api::DoubaoVoiceSlot::Postpaid>(slot.value).custom_speaker_id;
}

// Saved Qwen voices are the same voice when id, region and workspace agree.
bool same_qwen_voice(const api::QwenClonedVoice& a, const api::QwenClonedVoice& b) {
  return a.voice_id == b.voice_id && a.scope == b.scope;
}

// Rejected leaves the target free for another attempt, while Unknown and Pending stay open and go
// on blocking it.
void record_failure(store::CreationReceipt& receipt, const CreationFailure& failure) {
  switch (failure.outcome) {
    case CreationFailureOutcome::Refused:
      receipt.outcome.value = store::CreationOutcome::Rejected{};
      return;
    case CreationFailureOutcome::ResultUnknown:
      receipt.outcome.value = store::CreationOutcome::Unknown{};
      return;
    case CreationFailureOutcome::KeepPending:
      receipt.outcome.value = store::CreationOutcome::Pending{};
      return;
  }
}

Status store_qwen_voice(store::Settings& settings, const store::CreationTarget& target, const std::string& name,
                        const api::QwenClonedVoice& voice) {
  const auto* qwen = std::get_if<store::CreationTarget::Qwen>(&target.value);
  if (qwen == nullptr) return refused(provider_mismatch_text);
  if (!api::validate_qwen_clone(voice, qwen->scope)) return refused(invalid_created_voice_text);
  auto& clones = settings.qwen_clones;
  // A voice already in the list is updated in place and takes the receipt's name, so settling the
  // same voice twice adds no second row.
  const auto same = std::find_if(clones.begin(), clones.end(),
                                 [&](const store::SavedQwenVoice& saved) { return same_qwen_voice(saved.voice, voice); });
  if (same != clones.end()) {
    same->voice = voice;
    same->name = name;
  } else {
    clones.push_back(store::SavedQwenVoice{name, voice});
  }
  return {};
}

Status store_doubao_voice(store::Settings& settings, const store::CreationTarget& target, const std::string& name,
                          const api::DoubaoVoiceStatus& status) {
  const auto* doubao = std::get_if<store::CreationTarget::Doubao>(&target.value);
  if (doubao == nullptr) return refused(provider_mismatch_text);
  // The whole slot is compared here, whereas the receipt step compares only kind and id. A
  // mismatch fails the entire completion, including the outcome already written to the copy.
  if (!(status.slot == doubao->slot)) return refused(slot_mismatch_text);
  auto& clones = settings.doubao_clones;
  auto voice = api::validate_doubao_clone(status);
  if (!voice) {
    // An answer without a valid voice also removes what was saved for this slot, yet counts as
    // success so that the receipt's new outcome still gets saved.
    std::erase_if(clones, [&](const store::SavedDoubaoVoice& saved) { return saved.voice.slot == status.slot; });
    return {};
  }
  // A slot keeps one speaker. If it was saved with speaker A and the answer names B, A is erased
  // here and B is appended below without approval. This runs before the search because erasing
  // would invalidate the iterator.
  std::erase_if(clones, [&](const store::SavedDoubaoVoice& saved) {
    return saved.voice.slot == status.slot && saved.voice.speaker_id != voice->speaker_id;
  });
  const auto same = std::find_if(clones.begin(), clones.end(), [&](const store::SavedDoubaoVoice& saved) {
    return saved.voice.speaker_id == voice->speaker_id;
  });
  if (same != clones.end()) {
    // Approval survives only while the speaker stays in the same slot. The comparison must come
    // before the next assignment, which overwrites the old slot.
    if (!(same->voice.slot == voice->slot)) same->usage_approved = false;
    same->voice = *voice;
    same->name = name;
  } else {
    clones.push_back(store::SavedDoubaoVoice{name, *voice, false});
  }
  return {};
}

}  // namespace

Status check_creation_target(const store::CreationTarget& target) {
  if (const auto* doubao = std::get_if<store::CreationTarget::Doubao>(&target.value)) {
    if (!api::validate_doubao_slot(doubao->slot)) return refused(invalid_doubao_slot_text);
    return {};
  }
  const auto& qwen = std::get<store::CreationTarget::Qwen>(target.value);
  if (!api::validate_qwen_workspace_id(qwen.scope.workspace_id)) return refused(invalid_qwen_scope_text);
  const std::string& prefix = qwen.preferred_name;
  // The empty test is needed because all_of is true for an empty range. Size counts bytes, which
  // equals characters here since only ASCII passes: 16 is accepted, 17 refused.
  if (prefix.empty() || prefix.size() > longest_preferred_name ||
      !std::all_of(prefix.begin(), prefix.end(), is_preferred_name_byte)) {
    return refused(invalid_qwen_preferred_name_text);
  }
  return {};
}

bool is_valid_voice_display_name(std::string_view name) {
  if (trim_unicode_white_space(name).empty()) return false;
  std::size_t characters = 0;
  for (std::size_t offset = 0; offset < name.size();) {
    const auto decoded = decode_utf8_at(name, offset);
    if (decoded && is_control(decoded->code_point)) return false;
    // A byte that does not decode counts as one character and moves on by one, so the loop always
    // ends. The limit is on characters, not bytes: 80 characters of three bytes each, 240 bytes,
    // pass.
    offset += decoded ? decoded->length : 1;
    if (++characters > longest_display_name) return false;
  }
  return true;
}

// The receipt is only returned; the caller must add it to the settings, or the completion will not
// find its attempt id. Neither the receipt limit nor blocking receipts are checked here.
Result<store::CreationReceipt> new_creation_receipt(const store::CreationTarget& target, std::string name) {
  if (auto checked = check_creation_target(target); !checked) return fail(checked.error());
  if (!is_valid_voice_display_name(name)) return refused(invalid_display_name_text);
  store::CreationReceipt receipt;
  receipt.attempt_id = new_uuid_v4().to_string();
  // unix_ms is unsigned already; a clock before 1970 reads as 0 there.
  receipt.started_at_ms = Clock::system().unix_ms();
  receipt.name = std::move(name);
  receipt.target = target;
  receipt.outcome.value = store::CreationOutcome::Pending{};
  return receipt;
}

bool receipt_blocks_target(const store::CreationReceipt& receipt, const store::CreationTarget& target) {
  return receipt.target == target && store::outcome_is_open(receipt.outcome);
}

CreationFormStatus doubao_status_form(api::DoubaoVoiceState state, std::optional<std::uint32_t> model_type) {
  switch (state) {
    case api::DoubaoVoiceState::NotFound:
      return {5, 0};
    case api::DoubaoVoiceState::Training:
      return {3, 0};
    case api::DoubaoVoiceState::Failed:
      return {4, 0};
    case api::DoubaoVoiceState::Ready:
    case api::DoubaoVoiceState::Active:
      break;
  }
  // An empty model type compares unequal to 5, so a finished voice without one gets error 10 too.
  if (model_type == 5u) return {2, 0};
  return {0, 10};
}

CreationFormStatus receipt_status(const store::CreationReceipt& receipt) {
  // Tested first so that it overrides every outcome: even a QwenReady receipt shows error 12
  // rather than state 2.
  if (receipt.account_changed) return {0, 12};
  const auto& outcome = receipt.outcome.value;
  if (std::holds_alternative<store::CreationOutcome::Pending>(outcome) ||
      std::holds_alternative<store::CreationOutcome::Unknown>(outcome)) {
    return {0, 9};
  }
  if (std::holds_alternative<store::CreationOutcome::Rejected>(outcome)) return {0, 0};
  if (std::holds_alternative<store::CreationOutcome::QwenReady>(outcome)) return {2, 0};
  const auto& metadata = std::get<store::CreationOutcome::Doubao>(outcome).metadata;
  return doubao_status_form(metadata.state, metadata.model_type);
}

Status apply_qwen_voice_to_receipt(store::CreationReceipt& receipt, const api::QwenClonedVoice& voice) {
  const auto* qwen = std::get_if<store::CreationTarget::Qwen>(&receipt.target.value);
  if (qwen == nullptr) return refused(receipt_provider_mismatch_text);
  if (!api::validate_qwen_clone(voice, qwen->scope)) return refused(receipt_scope_mismatch_text);
  receipt.outcome.value = store::CreationOutcome::QwenReady{voice};
  return {};
}

Status apply_doubao_status_to_receipt(store::CreationReceipt& receipt, const api::DoubaoVoiceStatus& status) {
  const auto* doubao = std::get_if<store::CreationTarget::Doubao>(&receipt.target.value);
  if (doubao == nullptr) return refused(receipt_provider_mismatch_text);
  // Same kind and same id, byte for byte.
  if (doubao->slot.value.index() != status.slot.value.index() || slot_id(doubao->slot) != slot_id(status.slot)) {
    return refused(receipt_slot_mismatch_text);
  }
  receipt.outcome.value = store::CreationOutcome::Doubao{store::DoubaoCreationMetadata{
      status.speaker_id, status.state, status.model_type, status.available_training_times, status.create_time}};
  return {};
}

Status complete_voice_creation(store::Settings& settings, const CreationCompletion& completion, const store::SaveSettings& save) {
  store::Settings copy = settings;
  // This points into the copy's receipts, so none may be added or removed while it is in use.
  store::CreationReceipt* receipt =
      completion.attempt_id ? store::find_receipt(copy.voice_creations, *completion.attempt_id) : nullptr;
  if (receipt == nullptr) return refused(missing_receipt_text);
  if (!(receipt->target == completion.target)) return refused(target_mismatch_text);
  receipt->account_changed = !completion.key_unchanged;

  const auto& result = completion.result.value;
  // A default Status is success, so a failed attempt, which only records its outcome, passes the
  // check below.
  Status recorded;
  if (const auto* voice = std::get_if<api::QwenClonedVoice>(&result)) {
    recorded = apply_qwen_voice_to_receipt(*receipt, *voice);
  } else if (const auto* status = std::get_if<api::DoubaoVoiceStatus>(&result)) {
    recorded = apply_doubao_status_to_receipt(*receipt, *status);
  } else {
    record_failure(*receipt, std::get<CreationFailure>(result));
  }
  if (!recorded) return recorded;

  // With a changed key the voice belongs to an account the user no longer
  // uses; the receipt alone keeps the record.
  if (completion.key_unchanged) {
    Status stored;
    if (const auto* voice = std::get_if<api::QwenClonedVoice>(&result)) {
      stored = store_qwen_voice(copy, completion.target, receipt->name, *voice);
    } else if (const auto* status = std::get_if<api::DoubaoVoiceStatus>(&result)) {
      stored = store_doubao_voice(copy, completion.target, receipt->name, *status);
    }
    if (!stored) return stored;
  }

  // Saving comes before adopting, so a failed save leaves the caller's settings as they were and
  // the same completion can be applied again.
  if (!save(copy)) return refused(result_save_failed_text);
  settings = std::move(copy);
  return {};
}

}  // namespace kelvra::app::voices
