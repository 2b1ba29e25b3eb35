#pragma once

#include "api/doubao_voice_records.h"

namespace kelvra::providers {

// A trained clone in a prepaid slot: one that may speak a translation.
inline api::DoubaoClonedVoice ready_doubao_clone() {
  api::DoubaoClonedVoice voice;
  voice.slot.value = api::DoubaoVoiceSlot::Prepaid{"S_abcdef12"};
  voice.speaker_id = "S_abcdef12";
  voice.state = api::DoubaoVoiceState::Ready;
  voice.model_type = 5;
  return voice;
}

}  // namespace kelvra::providers
