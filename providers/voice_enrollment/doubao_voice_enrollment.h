#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>
#include <nlohmann/json.hpp>

#include "api/doubao_voice_records.h"
#include "api/voice_enrollment_error.h"
#include "base/result.h"
#include "providers/voice_enrollment/enrollment_request.h"

namespace kelvra::providers {

inline constexpr std::string_view doubao_voice_base_path = "/api/v3/tts";

// Doubao's voice cloning under the user's own key: the state of a slot, and
// the upload that trains it. One per creation; its requests go one after the
// other. Each request carries "X-Api-Key" (marked sensitive) and a fresh
// "X-Api-Request-Id", and no Authorization.
class DoubaoVoiceEnrollment {
 public:
  // In order: the key (MissingApiKey, Invalid "invalid voice enrollment api
  // key"), the HTTP client, the base URL "https://" + the speech host (the
  // interpretation service's) + doubao_voice_base_path. The key is kept as
  // given.
  static Result<DoubaoVoiceEnrollment, api::VoiceEnrollmentError> make(std::string api_key,
                                                                       const EnrollmentRoute& route = {});

  // The status query "get_voice" with the slot's selector
  // (doubao_speaker_selector). Not a creating request: no failure is
  // result-unknown.
  boost::asio::awaitable<Result<api::DoubaoVoiceStatus, api::VoiceEnrollmentError>> get_voice(
      api::DoubaoVoiceSlot slot, nlohmann::json selector) const;

  // The upload "voice_clone": the checks of doubao_upload_body, then one
  // creating request; an answer it cannot use is result-unknown. Empty
  // texts are left out. `wav` must stay alive until this completes.
  boost::asio::awaitable<Result<api::DoubaoVoiceStatus, api::VoiceEnrollmentError>> voice_clone(
      api::DoubaoVoiceSlot slot, std::span<const std::uint8_t> wav, std::string language, std::string demo_text,
      std::string reference_text) const;

  const std::string& base_url() const { return base_url_; }

 private:
  DoubaoVoiceEnrollment(std::string base_url, std::string api_key, EnrollmentHttpClient http)
      : base_url_(std::move(base_url)), api_key_(std::move(api_key)), http_(std::move(http)) {}

  // POST base_url/path with the JSON body as given.
  boost::asio::awaitable<Result<nlohmann::json, api::VoiceEnrollmentError>> send_doubao_request(
      std::string_view path, std::string body, bool mutating) const;

  std::string base_url_;
  std::string api_key_;
  EnrollmentHttpClient http_;
};

}  // namespace kelvra::providers
