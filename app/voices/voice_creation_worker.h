#pragma once

#include "app/voices/voice_creation_job.h"
#include "base/channel.h"
#include "providers/voice_enrollment/enrollment_request.h"

namespace kelvra::app::voices {

// The body of the "kelvra-voice-create" thread: runs run_voice_enrollment on
// an io_context of its own, lets go of the job (the clip included), then
// sends exactly one result on `results` (made by make_unbounded_channel);
// the result is dropped when the receiver is gone. A runtime that cannot be
// made gives Failed with code 10 and no text.
void run_voice_creation_worker(VoiceCreationJob job, Sender<EnrollmentResult> results,
                               providers::EnrollmentRoute route = {});

}  // namespace kelvra::app::voices
