#pragma once

#include <cstdint>
#include <string>

#include "api/doubao_voice_records.h"
#include "app/store/settings.h"
#include "app/store/shared_settings.h"
#include "app/voices/voice_handler_seams.h"
#include "base/result.h"

namespace kelvra::app::voices {

// A voice query reply that was applied.
struct VoiceQueryApplied {
  // 1 a usable voice was saved; 2 not found; 3 training; 4 failed; 5 ready
  // or active but not usable for translation.
  std::uint32_t status = 0;
  // Whether the user must confirm something before using the voice (never,
  // so far).
  bool confirm = false;

  bool operator==(const VoiceQueryApplied&) const = default;
};

// Applies the Doubao service's report on a slot to the settings: the slot's
// creation receipts take the report, a usable voice is saved or updated in
// doubao_clones (other speakers of the slot are removed), and an unusable
// one removes the slot's entries. The caller holds the settings lock;
// `settings` is replaced only after `save` succeeded, and nothing is saved
// when a receipt refuses the report. The failure is the text to show.
Result<VoiceQueryApplied, std::string> apply_voice_query_result(store::Settings& settings, const api::DoubaoVoiceStatus& reply,
                                                               const store::SaveSettings& save,
                                                               const VoiceHandlerSeams& seams);

}  // namespace kelvra::app::voices
