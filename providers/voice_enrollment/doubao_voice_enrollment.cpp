#include "providers/voice_enrollment/doubao_voice_enrollment.h"

#include "base/uuid.h"
#include "providers/doubao/doubao_provider.h"
#include "providers/voice_enrollment/doubao_voice_status.h"

namespace kelvra::providers {

using Error = api::VoiceEnrollmentError;

Result<DoubaoVoiceEnrollment, Error> DoubaoVoiceEnrollment::make(std::string api_key, const EnrollmentRoute& route) {
  if (auto key = check_enrollment_api_key(api_key); !key) return fail(std::move(key.error()));
  auto http = route.environment ? build_enrollment_http_client(*route.environment) : build_enrollment_http_client();
  if (!http) return fail(std::move(http.error()));
  const std::string host = route.service_host.empty() ? std::string(doubao_default_host) : route.service_host;
  return DoubaoVoiceEnrollment("https://" + host + std::string(doubao_voice_base_path), std::move(api_key),
                               std::move(http).value());
}

boost::asio::awaitable<Result<nlohmann::json, Error>> DoubaoVoiceEnrollment::send_doubao_request(
    std::string_view path, std::string body, bool mutating) const {
  auto key = check_enrollment_api_key(api_key_);
  if (!key) co_return fail(std::move(key.error()));
  EnrollmentRequest request{base_url_ + "/" + std::string(path), "X-Api-Key", std::move(key).value(),
                            {{"X-Api-Request-Id", new_uuid_v4().to_string()}}, std::move(body)};
  co_return co_await send_enrollment_request(*http_, std::move(request), api_key_, mutating);
}

boost::asio::awaitable<Result<api::DoubaoVoiceStatus, Error>> DoubaoVoiceEnrollment::get_voice(
    api::DoubaoVoiceSlot slot, nlohmann::json selector) const {
  std::string body = selector.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  auto answer = co_await send_doubao_request("get_voice", std::move(body), /*mutating=*/false);
  if (!answer) co_return fail(std::move(answer.error()));
  co_return parse_doubao_voice_status(answer.value(), slot, /*result_unknown=*/false);
}

boost::asio::awaitable<Result<api::DoubaoVoiceStatus, Error>> DoubaoVoiceEnrollment::voice_clone(
    api::DoubaoVoiceSlot slot, std::span<const std::uint8_t> wav, std::string language, std::string demo_text,
    std::string reference_text) const {
  auto body = doubao_upload_body(slot, wav, language, demo_text, reference_text);
  if (!body) co_return fail(std::move(body.error()));
  auto answer = co_await send_doubao_request("voice_clone", std::move(body).value(), /*mutating=*/true);
  if (!answer) co_return fail(std::move(answer.error()));
  co_return parse_doubao_voice_status(answer.value(), slot, /*result_unknown=*/true);
}

}  // namespace kelvra::providers
