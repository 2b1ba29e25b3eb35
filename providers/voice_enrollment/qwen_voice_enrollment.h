#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "api/qwen_cloned_voice.h"
#include "api/voice_enrollment_error.h"
#include "base/result.h"
#include "providers/voice_enrollment/enrollment_request.h"

namespace kelvra::providers {

// Creates cloned voices with Qwen's voice customization service under the
// user's own key, for one region and optional workspace. One per creation;
// used by one coroutine at a time.
class QwenVoiceEnrollment {
 public:
  // In order: the key (MissingApiKey, Invalid "invalid voice enrollment api
  // key"), the endpoint of `scope` (Invalid "invalid qwen voice
  // workspace"), the HTTP client. The key is kept as given.
  static Result<QwenVoiceEnrollment, api::VoiceEnrollmentError> make(std::string api_key, api::QwenVoiceScope scope,
                                                                     const EnrollmentRoute& route = {});

  // Checks the clip, the name (1 to 16 of A-Z a-z 0-9 _), the language ("zh"
  // or "en") and the reference text (at most 2000 characters; empty: none)
  // before anything is sent, then sends one create request. A voice in the
  // reply that is missing or fails validate_qwen_clone is InvalidResponse
  // with result_unknown set. `wav` must stay alive until this completes.
  boost::asio::awaitable<Result<api::QwenClonedVoice, api::VoiceEnrollmentError>> create(
      std::span<const std::uint8_t> wav, std::string preferred_name, std::string language,
      std::string reference_text) const;

  const std::string& endpoint() const { return endpoint_; }

 private:
  QwenVoiceEnrollment(std::string endpoint, std::string api_key, api::QwenVoiceScope scope, EnrollmentHttpClient http)
      : endpoint_(std::move(endpoint)), api_key_(std::move(api_key)), scope_(std::move(scope)), http_(std::move(http)) {}

  std::string endpoint_;
  std::string api_key_;
  api::QwenVoiceScope scope_;
  EnrollmentHttpClient http_;
};

}  // namespace kelvra::providers
