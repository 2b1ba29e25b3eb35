/*
 * Builds the failure values of a voice creation, either from an enrollment error or from a
 * decision about the slot.
 */
#include "app/voices/voice_creation_job.h"

namespace kelvra::app::voices {

CreationFailure creation_failure_from_error(const api::VoiceEnrollmentError& error) {
  // Asked once, so the code and the outcome cannot disagree.
  const bool unknown = error.result_unknown();
  return {api::voice_enrollment_error_text(error),
          static_cast<std::uint32_t>(unknown ? CreationErrorCode::ResultUnknown : CreationErrorCode::ServiceFailed),
          unknown ? CreationFailureOutcome::ResultUnknown : CreationFailureOutcome::Refused};
}

CreationFailure slot_decision_failure(CreationErrorCode code) {
  return {"", static_cast<std::uint32_t>(code), CreationFailureOutcome::Refused};
}

}  // namespace kelvra::app::voices
