/*
 * Turns the saved voice clones into rows for the pickers, one row per clone. Whether a row can be
 * used is worked out anew on each call and not stored, so rows must be built again after the
 * settings, the scope or a creation receipt changes.
 */
#include "app/voices/voice_clone_rows.h"

#include <algorithm>
#include <variant>

#include "api/doubao_clone_check.h"
#include "app/store/creation_receipt.h"

namespace kelvra::app::voices {
namespace {

// Receipts for Qwen or for another slot do not block. A pending or unknown outcome does, because
// the attempt may still have altered the voice in the slot. A finished Doubao creation blocks only
// when the account has changed since.
bool receipt_blocks(const store::CreationReceipt& receipt, const api::DoubaoVoiceSlot& slot) {
  const auto* target = std::get_if<store::CreationTarget::Doubao>(&receipt.target.value);
  if (target == nullptr || !(target->slot == slot)) return false;
  const auto& outcome = receipt.outcome.value;
  if (std::holds_alternative<store::CreationOutcome::Pending>(outcome) ||
      std::holds_alternative<store::CreationOutcome::Unknown>(outcome)) {
    return true;
  }
  return std::holds_alternative<store::CreationOutcome::Doubao>(outcome) && receipt.account_changed;
}

}  // namespace

api::SavedVoiceRows doubao_clone_rows(const store::Settings& settings) {
  api::SavedVoiceRows rows;
  for (const store::SavedDoubaoVoice& saved : settings.doubao_clones) {
    const api::DoubaoClonedVoice& voice = saved.voice;
    const bool postpaid = std::holds_alternative<api::DoubaoVoiceSlot::Postpaid>(voice.slot.value);
    // One blocking receipt is enough, even if other receipts of the same slot have ended without
    // blocking.
    const bool blocked = std::any_of(settings.voice_creations.begin(), settings.voice_creations.end(),
                                     [&](const store::CreationReceipt& receipt) { return receipt_blocks(receipt, voice.slot); });
    // Confirmation is asked only for a postpaid voice that is Ready and not approved; the same
    // voice once Active no longer needs it. This is independent of `compatible`, so a blocked row
    // can still ask for it.
    rows.push_back({
        .detail = voice.speaker_id,
        .voice_id = voice.speaker_id,
        .name = saved.name,
        .needs_postpaid_confirmation = postpaid && voice.state == api::DoubaoVoiceState::Ready && !saved.usage_approved,
        .compatible = api::doubao_clone_ready(voice).ok() && !blocked,
        .selected = voice.speaker_id == settings.selected_doubao_clone,
    });
  }
  return rows;
}

api::SavedVoiceRows qwen_clone_rows(const store::Settings& settings, const api::QwenVoiceScope& expected) {
  api::SavedVoiceRows rows;
  for (const store::SavedQwenVoice& saved : settings.qwen_clones) {
    const api::QwenClonedVoice& voice = saved.voice;
    // The detail joins id and workspace, for example "mine · ws-a". A clone that fails the check
    // is still listed, only marked as not compatible.
    rows.push_back({
        .detail = voice.voice_id + " · " + voice.scope.workspace_id,
        .voice_id = voice.voice_id,
        .name = saved.name,
        .needs_postpaid_confirmation = false,
        .compatible = api::validate_qwen_clone(voice, expected).ok(),
        .selected = voice.voice_id == settings.selected_qwen_clone,
    });
  }
  return rows;
}

}  // namespace kelvra::app::voices
