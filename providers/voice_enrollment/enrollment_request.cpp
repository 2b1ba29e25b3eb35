/*
 * Sends one prepared POST and reduces its outcome to JSON or an enrollment error. Transport
 * failures are mapped here, while an answer that arrived goes to check_enrollment_reply.
 */
#include "providers/voice_enrollment/enrollment_request.h"

#include "providers/voice_enrollment/enrollment_reply.h"

namespace kelvra::providers {

Result<EnrollmentHttpClient, api::VoiceEnrollmentError> build_enrollment_http_client(
    const Environment& environment) {
  // OpenSSL 3 sets itself up on first use, so there is nothing to install;
  // the client itself cannot fail to be made.
  return std::make_shared<const net::HttpClient>(environment, enrollment_request_limit);
}

boost::asio::awaitable<Result<nlohmann::json, api::VoiceEnrollmentError>> send_enrollment_request(
    const net::HttpClient& client, EnrollmentRequest request, std::string_view api_key, bool mutating) {
  using Error = api::VoiceEnrollmentError;
  net::HttpRequest http;
  http.method = boost::beast::http::verb::post;
  http.url = std::move(request.url);
  http.headers = std::move(request.headers);
  http.headers.emplace_back(std::move(request.secret_header_name),
                            request.secret_header_value.reveal_for_request());
  http.headers.emplace_back("Content-Type", "application/json");
  http.body = std::move(request.json_body);
  http.connect_limit = enrollment_connect_limit;
  // client and the characters behind api_key are used across this suspension, so the caller must
  // keep both alive until the coroutine ends.
  auto reply = co_await client.send_checked(std::move(http));
  if (!reply) {
    const net::HttpSendFailure& failure = reply.error();
    // Before a connection exists nothing can have reached the service: a timeout while connecting
    // gives {true, false} even for a mutating request.
    co_return fail(Error{Error::RequestFailed{failure.timed_out, mutating && failure.connected}});
  }
  co_return check_enrollment_reply(reply->status, reply->body, api_key, mutating);
}

}  // namespace kelvra::providers
