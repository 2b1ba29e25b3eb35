#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "api/doubao_voice_records.h"
#include "api/qwen_cloned_voice.h"
#include "api/voice_enrollment_error.h"
#include "app/store/creation_receipt.h"
#include "audio/reference_clip.h"

namespace kelvra::app::voices {

// One voice creation as the creation controller hands it to its worker.
struct VoiceCreationJob {
  std::string api_key;  // the personal key of the target's service
  store::CreationTarget target;
  bool reference_english = false;  // the clip's language: "en", else "zh"
  std::string reference_text;      // what the clip says; empty: none is sent
  std::shared_ptr<const audio::ReferenceClip> clip;  // only its file bytes are read
  // Doubao: the user agreed that training a slot's unused voice again may
  // spend a training attempt.
  bool allow_retrain = false;
  std::string demo_text;  // Doubao: the preview sentence; empty: none
};

// The values of the window's creation_error (0: none). A creation's task
// ends with 5, 7, 8, 9 or 10; the creation form raises the others.
enum class CreationErrorCode : std::uint32_t {
  ApiKeyMissing = 1,
  InvalidRequest = 2,
  ReferenceNotReady = 3,
  ResultNotSaved = 4,
  DoubaoVoiceActive = 5,
  VoiceTraining = 6,
  NoTrainingAttemptsLeft = 7,
  RetrainNotConfirmed = 8,
  ResultUnknown = 9,
  ServiceFailed = 10,
  ReceiptNotSaved = 11,
  AccountChanged = 12,
  InvalidDisplayName = 13,
  InvalidQwenName = 14,
  InvalidDoubaoSlot = 15,
  ReferenceTextTooLong = 16,
  InvalidPreviewText = 17,
  InvalidWorkspace = 18,
};

// What becomes of the receipt after a failure.
enum class CreationFailureOutcome : std::uint8_t {
  Refused = 0,        // refused or never sent: Rejected
  ResultUnknown = 1,  // may have taken effect: Unknown
  KeepPending = 2,    // the controller's own; never made here
};

struct CreationFailure {
  std::string detail;  // the enrollment error's text, or empty
  std::uint32_t code = 0;
  CreationFailureOutcome outcome = CreationFailureOutcome::Refused;

  bool operator==(const CreationFailure&) const = default;
};

// The one message of a creation: the slot's last reported status (Doubao),
// the new voice (Qwen), or why it failed.
struct EnrollmentResult {
  std::variant<api::DoubaoVoiceStatus, api::QwenClonedVoice, CreationFailure> value;

  bool operator==(const EnrollmentResult&) const = default;
};

// Result-unknown failures give code 9 and outcome 1, every other one code
// 10 and outcome 0; the detail is voice_enrollment_error_text.
CreationFailure creation_failure_from_error(const api::VoiceEnrollmentError& error);

// A failure of one of the slot decisions (5, 7, 8): no text, refused.
CreationFailure slot_decision_failure(CreationErrorCode code);

}  // namespace kelvra::app::voices
