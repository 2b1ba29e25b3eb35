// Answers of the voice enrollment services: the envelope check, then the Qwen
// clone and the Doubao status parsers on whatever the envelope let through.
#include <cstddef>
#include <cstdint>
#include <string>

#include "api/qwen_cloned_voice.h"
#include "providers/service_json.h"
#include "providers/voice_enrollment/doubao_voice_status.h"
#include "providers/voice_enrollment/enrollment_reply.h"
#include "providers/voice_enrollment/qwen_clone_reply.h"

namespace {

using namespace kelvra;
using Error = api::VoiceEnrollmentError;

// Given to the envelope check as the secret, so that a rejection's code can be searched for it.
constexpr std::string_view key = "sk-Fuzz_1";

// Holds the envelope check to its rules for one answer: it succeeds only for a status from 200 to
// 299, and only a mutating request may leave its result unknown.
void check_envelope(unsigned status, const std::string& body, bool mutating) {
  auto reply = providers::check_enrollment_reply(status, body, key, mutating);
  if (reply) {
    if (status < 200 || status > 299) __builtin_trap();
    return;
  }
  if (auto* rejected = std::get_if<Error::Rejected>(&reply.error().value)) {
    const bool success_status = status >= 200 && status <= 299;
    // A rejection found inside a 2xx answer is definite, even for a mutating request.
    if (rejected->result_unknown && (!mutating || success_status)) __builtin_trap();
    // A code is either absent or 1 to 80 bytes long.
    if (rejected->code && (rejected->code->empty() || rejected->code->size() > 80 ||
                           rejected->code->find(key) != std::string::npos)) {
      __builtin_trap();
    }
  }
  if (reply.error().result_unknown() && !mutating) __builtin_trap();
}

void parse_qwen(const nlohmann::json& answer) {
  const api::QwenVoiceScope scope{api::QwenRegion::Intl, "ws1"};
  // Without an "output" member the whole answer is parsed, so unwrapped inputs reach the parser
  // too. The contains test must come first, as operator[] on a const object requires the key to
  // exist.
  const nlohmann::json* output = answer.is_object() && answer.contains("output") ? &answer["output"] : &answer;
  auto voice = providers::parse_qwen_clone_reply(*output, scope, true);
  if (!voice) {
    // The flag passed to the parser must come back in the error, and no other kind of error is
    // accepted.
    if (voice.error() != Error{Error::InvalidResponse{true}}) __builtin_trap();
    return;
  }
  if (!api::validate_qwen_clone(*voice, scope)) __builtin_trap();
  if (voice->created_at && voice->created_at->size() > 64) __builtin_trap();
}

void parse_doubao(const nlohmann::json& answer, const api::DoubaoVoiceSlot& slot) {
  auto status = providers::parse_doubao_voice_status(answer, slot, false);
  if (!status) {
    if (status.error() != Error{Error::InvalidResponse{false}}) __builtin_trap();
    return;
  }
  if (status->speaker_id.empty() || status->speaker_id.size() > 256) __builtin_trap();
  // A new state with a value above 4 needs this bound raised.
  if (static_cast<int>(status->state) > 4) __builtin_trap();
  if (status->demo_audio && (status->demo_audio->size() > 8192 || status->model_type != 5u)) __builtin_trap();
  if (auto* prepaid = std::get_if<api::DoubaoVoiceSlot::Prepaid>(&slot.value)) {
    // A prepaid slot names its speaker beforehand, so the answer must agree; for a postpaid slot
    // just the size limits on the id apply.
    if (status->speaker_id != prepaid->speaker_id) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the status and whether the request was creating.
  static constexpr unsigned statuses[] = {200, 201, 204, 302, 400, 404, 429, 500, 503, 299, 199, 600};
  // The whole byte enters the remainder, top bit included: 0x83 is 131, and 131 % 12 = 11 picks
  // 600 for a mutating request.
  const unsigned status = statuses[data[0] % std::size(statuses)];
  const bool mutating = (data[0] & 0x80) != 0;
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  check_envelope(status, body, mutating);

  // Reached after a refused envelope too, so the parsers below must cope with any JSON under any
  // status.
  const nlohmann::json answer = providers::parse_service_json(body);
  if (answer.is_discarded()) return 0;
  parse_qwen(answer);
  // The same answer goes through both slot kinds, because only the prepaid one fixes the speaker
  // id.
  parse_doubao(answer, {api::DoubaoVoiceSlot::Prepaid{"S_abc123"}});
  parse_doubao(answer, {api::DoubaoVoiceSlot::Postpaid{"MyVoice01"}});
  return 0;
}
