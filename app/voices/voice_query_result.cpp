/*
 * Works a Doubao status report into a copy of the settings, saves the copy and only then makes it
 * current. The receipts of the reported slot are checked first, then the clone list gains, updates
 * or loses entries of that slot. Each early return leaves the caller's settings untouched.
 */
#include "app/voices/voice_query_result.h"

#include <algorithm>
#include <variant>

#include "api/doubao_clone_check.h"

namespace kelvra::app::voices {

namespace {

// For Ready and Active the 5 is provisional: it becomes 1 once validate_doubao_clone accepts the
// voice. The last return covers a value outside the enum.
std::uint32_t status_of(api::DoubaoVoiceState state) {
  switch (state) {
    case api::DoubaoVoiceState::NotFound:
      return 2;
    case api::DoubaoVoiceState::Training:
      return 3;
    case api::DoubaoVoiceState::Failed:
      return 4;
    case api::DoubaoVoiceState::Ready:
    case api::DoubaoVoiceState::Active:
      return 5;
  }
  return 2;
}

const std::string& slot_id(const api::DoubaoVoiceSlot& slot) {
  if (const auto* prepaid = std::get_if<api::DoubaoVoiceSlot::Prepaid>(&slot.value)) return prepaid->speaker_id;
  return std::get<api::DoubaoVoiceSlot::Postpaid>(slot.value).custom_speaker_id;
}

// A receipt whose target is not a Doubao one never matches.
bool targets_slot(const store::CreationReceipt& receipt, const api::DoubaoVoiceSlot& slot) {
  const auto* doubao = std::get_if<store::CreationTarget::Doubao>(&receipt.target.value);
  return doubao != nullptr && doubao->slot == slot;
}

// Puts a usable voice into the clone list: it replaces the slot's other
// speakers and updates its own entry, whose name the user may have chosen.
void store_usable_voice(std::vector<store::SavedDoubaoVoice>& clones, const api::DoubaoClonedVoice& voice) {
  std::erase_if(clones, [&](const store::SavedDoubaoVoice& entry) {
    return entry.voice.slot == voice.slot && entry.voice.speaker_id != voice.speaker_id;
  });
  // Searches by speaker id alone, so the entry found may still belong to a different slot.
  auto same = std::find_if(clones.begin(), clones.end(),
                           [&](const store::SavedDoubaoVoice& entry) { return entry.voice.speaker_id == voice.speaker_id; });
  if (same == clones.end()) {
    // A new entry starts with the slot's own id as its name and without usage approval.
    clones.push_back({slot_id(voice.slot), voice, false});
    return;
  }
  // Approval was given for the cost of another slot.
  if (!(same->voice.slot == voice.slot)) same->usage_approved = false;
  // Must come last, because the check above needs the slot the entry had before.
  same->voice = voice;
}

}  // namespace

Result<VoiceQueryApplied, std::string> apply_voice_query_result(store::Settings& settings, const api::DoubaoVoiceStatus& reply,
                                                               const store::SaveSettings& save,
                                                               const VoiceHandlerSeams& seams) {
  store::Settings copy = settings;
  // NotFound leaves the receipts as they are, so their check cannot make such a reply fail.
  if (reply.state != api::DoubaoVoiceState::NotFound) {
    for (store::CreationReceipt& receipt : copy.voice_creations) {
      if (!targets_slot(receipt, reply.slot)) continue;
      // Receipts earlier in the loop may already have changed, but only in the copy, which a
      // refusal discards.
      if (Status checked = seams.validate_creation_receipt(receipt, reply); !checked) {
        return fail(checked.error().user_text);
      }
      receipt.account_changed = false;
    }
  }
  const std::uint32_t reported = status_of(reply.state);

  std::uint32_t status = reported;
  if (Result<api::DoubaoClonedVoice> voice = api::validate_doubao_clone(reply)) {
    store_usable_voice(copy.doubao_clones, *voice);
    status = 1;
  } else {
    const std::size_t before = copy.doubao_clones.size();
    std::erase_if(copy.doubao_clones, [&](const store::SavedDoubaoVoice& entry) { return entry.voice.slot == reply.slot; });
    // With no entry removed and no receipts, the copy equals the settings and the save is skipped.
    // A single receipt, even for another slot, is enough to save.
    if (copy.doubao_clones.size() == before && copy.voice_creations.empty()) return VoiceQueryApplied{reported};
  }
  if (!save(copy)) return fail(std::string(voice_save_failed_text));
  settings = std::move(copy);
  return VoiceQueryApplied{status};
}

}  // namespace kelvra::app::voices
