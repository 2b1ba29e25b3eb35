/*
 * Applies string and state rules to Doubao slots and clones without asking the service.
 * validate_doubao_slot picks one of two rule sets by the slot's variant; doubao_clone_ready starts
 * with it and adds the training, model and speaker checks; validate_doubao_clone turns a status
 * into a voice and sends it through doubao_clone_ready. The checks run in a fixed order, and the
 * first failure decides the text returned.
 */
#include "api/doubao_clone_check.h"

#include <array>
#include <string_view>

#include "api/doubao_voices.h"

namespace kelvra::api {
namespace {

// The postpaid marker and the two system voices of the voice picker.
constexpr std::array<std::string_view, 3> reserved_ids = {"custom_speaker_id", doubao_vv_voice, doubao_kanye_voice};
// Prefixes and suffixes of the service's own voice ids, compared in lower case.
constexpr std::array<std::string_view, 17> service_prefixes = {
    "s_",    "bv",     "icl_",  "mix_",  "dit_",    "wvae_",   "moon_",    "mercury_", "venus_",
    "earth_", "mars_", "jupiter_", "saturn_", "uranus_", "neptune_", "pluto_", "umm_"};
constexpr std::array<std::string_view, 5> service_suffixes = {"_bigtts", "_bigtts_cc", "_tob", "_cs_tob",
                                                               "_streaming"};

// Plain ranges ignore the locale and refuse the bytes of multi-byte UTF-8 characters, so one
// accented letter makes an id invalid.
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_lower_letter(char c) { return c >= 'a' && c <= 'z'; }

bool is_reserved(std::string_view id) {
  for (std::string_view reserved : reserved_ids) {
    if (id == reserved) return true;
  }
  return false;
}

// The service prefixes are not tested here: "S_abc1234" is not refused for its prefix as a prepaid
// id, while as a postpaid name it folds to "s_abc1234" and fails.
bool is_valid_prepaid_id(std::string_view id) { return is_speaker_id_shaped(id) && !is_reserved(id); }

bool is_valid_postpaid_name(std::string_view name) {
  // The minimum of 8 also keeps front(), back() and the reads of name[0] to name[2] in bounds.
  if (name.size() < 8 || name.size() > 256) return false;
  if (!is_ascii_letter(name.front())) return false;
  if (!is_ascii_letter(name.back()) && !is_ascii_digit(name.back())) return false;
  for (char c : name) {
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '_' && c != '-') return false;
  }
  // A language prefix such as the system voices' "zh_", as typed.
  if (is_lower_letter(name[0]) && is_lower_letter(name[1]) && name[2] == '_') return false;
  // The service lists are lower case, so "ICL_voice1" must be folded to match "icl_"; the language
  // prefix test above sees the original case.
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const std::string_view folded(lower);
  for (std::string_view prefix : service_prefixes) {
    if (folded.starts_with(prefix)) return false;
  }
  for (std::string_view suffix : service_suffixes) {
    if (folded.ends_with(suffix)) return false;
  }
  return true;
}

Failure<Error> invalid(std::string_view text) { return fail(ErrorKind::InvalidInput, std::string(text)); }

}  // namespace

bool is_speaker_id_shaped(std::string_view id) {
  if (id.empty() || id.size() > 256) return false;
  for (char c : id) {
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '-' && c != '.' && c != '_') return false;
  }
  return true;
}

Result<void> validate_doubao_slot(const DoubaoVoiceSlot& slot) {
  const bool valid = std::visit(
      [](const auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, DoubaoVoiceSlot::Prepaid>) {
          return is_valid_prepaid_id(value.speaker_id);
        } else {
          return is_valid_postpaid_name(value.custom_speaker_id);
        }
      },
      slot.value);
  if (!valid) return invalid(doubao_slot_invalid_text);
  return {};
}

Result<void> doubao_clone_ready(const DoubaoClonedVoice& voice) {
  if (auto slot = validate_doubao_slot(voice.slot); !slot) return slot;
  const bool trained = voice.state == DoubaoVoiceState::Ready || voice.state == DoubaoVoiceState::Active;
  if (!trained || voice.model_type != 5) return invalid(doubao_clone_not_ready_text);
  if (!is_speaker_id_shaped(voice.speaker_id) || is_reserved(voice.speaker_id)) {
    return invalid(doubao_speaker_invalid_text);
  }
  // get_if gives null for a postpaid slot, so its custom name may differ from the speaker id.
  if (auto* prepaid = std::get_if<DoubaoVoiceSlot::Prepaid>(&voice.slot.value)) {
    if (prepaid->speaker_id != voice.speaker_id) return invalid(doubao_speaker_slot_mismatch_text);
  }
  return {};
}

Result<DoubaoClonedVoice> validate_doubao_clone(const DoubaoVoiceStatus& status) {
  // Must precede the dereference below. A model that is present but not 5 passes here and is
  // refused by doubao_clone_ready.
  if (!status.model_type) return invalid(doubao_model_unavailable_text);
  DoubaoClonedVoice voice{status.slot, status.speaker_id, status.state, *status.model_type, status.create_time};
  if (auto ready = doubao_clone_ready(voice); !ready) return fail(std::move(ready.error()));
  return voice;
}

}  // namespace kelvra::api
