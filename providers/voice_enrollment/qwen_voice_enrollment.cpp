/*
 * Joins the key check, the endpoint, the HTTP client and the reply parser into one voice creation.
 * make settles what stays fixed, and create builds and sends a single request from it. Errors from
 * each step are passed on unchanged.
 */
#include "providers/voice_enrollment/qwen_voice_enrollment.h"

#include "providers/voice_enrollment/qwen_clone_reply.h"

namespace kelvra::providers {

using Error = api::VoiceEnrollmentError;

Result<QwenVoiceEnrollment, Error> QwenVoiceEnrollment::make(std::string api_key, api::QwenVoiceScope scope,
                                                             const EnrollmentRoute& route) {
  // Only the verdict is used here; the plain key is stored, because create has to put "Bearer " in
  // front of it.
  if (auto key = check_enrollment_api_key(api_key); !key) return fail(std::move(key.error()));
  auto endpoint = qwen_customization_endpoint(scope, route.service_host);
  if (!endpoint) return fail(std::move(endpoint.error()));
  auto http = route.environment ? build_enrollment_http_client(*route.environment) : build_enrollment_http_client();
  if (!http) return fail(std::move(http.error()));
  return QwenVoiceEnrollment(std::move(endpoint).value(), std::move(api_key), std::move(scope),
                             std::move(http).value());
}

boost::asio::awaitable<Result<api::QwenClonedVoice, Error>> QwenVoiceEnrollment::create(
    std::span<const std::uint8_t> wav, std::string preferred_name, std::string language,
    std::string reference_text) const {
  auto body = qwen_enrollment_body(wav, preferred_name, language, reference_text);
  if (!body) co_return fail(std::move(body.error()));
  auto bearer = check_enrollment_api_key("Bearer " + api_key_);
  if (!bearer) co_return fail(std::move(bearer.error()));
  EnrollmentRequest request{endpoint_, "Authorization", std::move(bearer).value(), {}, std::move(body).value()};
  // The key is passed as a view into this object, which must therefore outlive the coroutine.
  auto reply = co_await send_enrollment_request(*http_, std::move(request), api_key_, /*mutating=*/true);
  if (!reply) co_return fail(std::move(reply.error()));
  const nlohmann::json& answer = reply.value();
  const auto output = answer.is_object() ? answer.find("output") : answer.end();
  // The service has already reported success, so a voice may exist although the reply does not
  // describe it.
  if (output == answer.end()) co_return fail(Error{Error::InvalidResponse{true}});
  co_return parse_qwen_clone_reply(*output, scope_, /*result_unknown=*/true);
}

}  // namespace kelvra::providers
