#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>
#include <nlohmann/json.hpp>

#include "api/voice_enrollment_error.h"
#include "base/environment.h"
#include "base/result.h"
#include "net/http_client.h"
#include "providers/voice_enrollment/enrollment_api_key.h"
#include "providers/voice_enrollment/enrollment_route.h"

namespace kelvra::providers {

using namespace std::chrono_literals;

// Lookup, TCP, a proxy's tunnel and the TLS handshake together.
inline constexpr std::chrono::milliseconds enrollment_connect_limit = 10s;
// From the first byte written until the answer has been read.
inline constexpr std::chrono::milliseconds enrollment_request_limit = 60s;

// One client per enrollment client, shared by its requests. It follows no
// redirect and never sends a request twice (net::HttpClient), and takes a
// proxy from `environment`, which must outlive it.
using EnrollmentHttpClient = std::shared_ptr<const net::HttpClient>;
Result<EnrollmentHttpClient, api::VoiceEnrollmentError> build_enrollment_http_client(
    const Environment& environment = Environment::system());

// One POST with a JSON body, as a client prepared it.
struct EnrollmentRequest {
  std::string url;
  // The one header that carries the key (Authorization or X-Api-Key).
  std::string secret_header_name;
  SensitiveHeaderValue secret_header_value{""};
  net::HttpHeaders headers;  // the others, none of them secret
  std::string json_body;
};

// Sends `request` once and judges the answer (check_enrollment_reply). With
// no answer: RequestFailed {timeout when a limit passed, result_unknown when
// `mutating` and the connection had been opened}. `api_key` hides itself
// from failure codes. Connecting is bounded by enrollment_connect_limit, the
// rest by the client's time limit from the first byte written. Runs on the
// calling coroutine's executor.
boost::asio::awaitable<Result<nlohmann::json, api::VoiceEnrollmentError>> send_enrollment_request(
    const net::HttpClient& client, EnrollmentRequest request, std::string_view api_key, bool mutating);

}  // namespace kelvra::providers
