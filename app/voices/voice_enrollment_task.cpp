/*
 * Carries out one voice creation as a coroutine and returns a single result. The target picks the
 * path: Qwen uploads the clip straight away, while Doubao first asks for the slot's status and
 * uploads only if that allows it. Errors returned by the clients become failure results at the
 * point where they occur, and the steps after them are not run.
 */
#include "app/voices/voice_enrollment_task.h"

#include <optional>
#include <span>

#include "providers/voice_enrollment/doubao_voice_enrollment.h"
#include "providers/voice_enrollment/doubao_voice_status.h"
#include "providers/voice_enrollment/qwen_voice_enrollment.h"

namespace kelvra::app::voices {
namespace {

using boost::asio::awaitable;
using api::DoubaoVoiceState;

std::string language_of(const VoiceCreationJob& job) { return job.reference_english ? "en" : "zh"; }

// The span only points into the clip, so the job must stay alive until the upload has finished.
// Without a clip it is empty and is passed to the client like that.
std::span<const std::uint8_t> clip_bytes(const VoiceCreationJob& job) {
  if (!job.clip) return {};
  return job.clip->bytes;
}

EnrollmentResult failed(const api::VoiceEnrollmentError& error) { return {creation_failure_from_error(error)}; }

awaitable<EnrollmentResult> create_qwen_voice(const VoiceCreationJob& job, const store::CreationTarget::Qwen& target,
                                              const providers::EnrollmentRoute& route) {
  auto client = providers::QwenVoiceEnrollment::make(job.api_key, target.scope, route);
  if (!client) co_return failed(client.error());
  auto voice = co_await client->create(clip_bytes(job), target.preferred_name, language_of(job), job.reference_text);
  if (!voice) co_return failed(voice.error());
  co_return EnrollmentResult{std::move(voice).value()};
}

// Why a slot in this state takes no upload; nothing when it may be trained.
std::optional<CreationErrorCode> slot_refusal(const api::DoubaoVoiceStatus& status, bool allow_retrain) {
  if (status.state == DoubaoVoiceState::Active) return CreationErrorCode::DoubaoVoiceActive;
  // Checked before the retrain question: a Ready slot with no attempts left reports that, instead
  // of asking the user to confirm a training that cannot take place.
  if (status.available_training_times == 0u) return CreationErrorCode::NoTrainingAttemptsLeft;
  // Only Ready and Failed count as trained before, so a NotFound slot needs no consent.
  const bool trained_before = status.state == DoubaoVoiceState::Ready || status.state == DoubaoVoiceState::Failed;
  if (trained_before && !allow_retrain) return CreationErrorCode::RetrainNotConfirmed;
  return std::nullopt;
}

awaitable<EnrollmentResult> create_doubao_voice(const VoiceCreationJob& job, const store::CreationTarget::Doubao& target,
                                                const providers::EnrollmentRoute& route) {
  auto client = providers::DoubaoVoiceEnrollment::make(job.api_key, route);
  if (!client) co_return failed(client.error());
  // Built before the first request, so a slot that gives no selector fails without asking the
  // service.
  auto selector = providers::doubao_speaker_selector(target.slot);
  if (!selector) co_return failed(selector.error());
  auto status = co_await client->get_voice(target.slot, std::move(selector).value());
  if (!status) co_return failed(status.error());
  // A voice in training is reported as it is: nothing to upload, nothing to check.
  if (status->state == DoubaoVoiceState::Training) co_return EnrollmentResult{std::move(status).value()};
  // Decided between the status request and the upload, so a refused creation sends no clip.
  // Training has already returned above and does not reach this check.
  if (auto refusal = slot_refusal(*status, job.allow_retrain)) {
    co_return EnrollmentResult{slot_decision_failure(*refusal)};
  }
  auto uploaded =
      co_await client->voice_clone(target.slot, clip_bytes(job), language_of(job), job.demo_text, job.reference_text);
  if (!uploaded) co_return failed(uploaded.error());
  co_return EnrollmentResult{std::move(uploaded).value()};
}

}  // namespace

// Job and route are taken by value so that they live in this coroutine's frame. The helpers keep
// references into them across suspensions, which stays valid because they are awaited here
// directly.
awaitable<EnrollmentResult> run_voice_enrollment(VoiceCreationJob job, providers::EnrollmentRoute route) {
  if (auto* qwen = std::get_if<store::CreationTarget::Qwen>(&job.target.value)) {
    co_return co_await create_qwen_voice(job, *qwen, route);
  }
  // Whatever is not Qwen is taken as Doubao; std::get would throw if the target held anything
  // else.
  co_return co_await create_doubao_voice(job, std::get<store::CreationTarget::Doubao>(job.target.value), route);
}

}  // namespace kelvra::app::voices
