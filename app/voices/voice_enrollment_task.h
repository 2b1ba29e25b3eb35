#pragma once

#include <boost/asio/awaitable.hpp>

#include "app/voices/voice_creation_job.h"
#include "providers/voice_enrollment/enrollment_request.h"

namespace kelvra::app::voices {

// Creates the job's voice with its service: one create request for Qwen;
// for Doubao a status query and, when the slot allows it, one upload. Never
// retries, polls or waits between steps. Every error becomes Failed; a
// creating request that may have taken effect gives code 9 (result
// unknown), never a refusal. `route` is for tests (local services).
boost::asio::awaitable<EnrollmentResult> run_voice_enrollment(VoiceCreationJob job,
                                                              providers::EnrollmentRoute route = {});

}  // namespace kelvra::app::voices
