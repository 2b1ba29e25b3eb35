#pragma once

#include <string_view>

#include "api/doubao_voice_records.h"
#include "base/result.h"

namespace kelvra::api {

// The checks that keep a user-typed Doubao id from passing for one of the
// service's own voices. Pure; any thread. Errors are InvalidInput whose
// user_text is the fixed text shown for them.

// The fixed texts of the checks below; engine/failure_reason.cpp gives each
// its words for the window.
inline constexpr std::string_view doubao_slot_invalid_text = "invalid doubao clone slot id";
inline constexpr std::string_view doubao_clone_not_ready_text = "doubao clone is not ready for translation";
inline constexpr std::string_view doubao_speaker_invalid_text = "invalid doubao cloned speaker id";
inline constexpr std::string_view doubao_speaker_slot_mismatch_text = "doubao cloned speaker does not match its slot";
inline constexpr std::string_view doubao_model_unavailable_text = "doubao voice model is unavailable";

// 1 to 256 bytes of A-Z a-z 0-9 - . _: the shape of every speaker id.
bool is_speaker_id_shaped(std::string_view id);

// "invalid doubao clone slot id" unless the slot id meets its kind's rules.
Result<void> validate_doubao_slot(const DoubaoVoiceSlot& slot);

// Whether a saved clone may speak a translation: a valid slot, trained
// (Ready or Active with model type 5), a well-formed speaker id that is no
// reserved id, and for a prepaid slot the slot's own id. The first failing
// rule's text: "invalid doubao clone slot id", "doubao clone is not ready
// for translation", "invalid doubao cloned speaker id" or "doubao cloned
// speaker does not match its slot".
Result<void> doubao_clone_ready(const DoubaoClonedVoice& voice);

// The clone a reported status describes, when it may be saved: "doubao voice
// model is unavailable" without a model of type 5, else the voice built from
// the status (create_time as created_at_ms) if doubao_clone_ready passes it.
Result<DoubaoClonedVoice> validate_doubao_clone(const DoubaoVoiceStatus& status);

}  // namespace kelvra::api
