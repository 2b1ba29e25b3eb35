#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "api/voice_enrollment_error.h"
#include "base/result.h"

namespace kelvra::providers {

// A service's failure code, when it is safe to show: a JSON number (as its
// JSON text) or a text, 1 to 80 bytes of A-Z a-z 0-9 - . _, that does not
// contain the API key (an empty key hides every code). Nothing otherwise.
std::optional<std::string> reportable_error_code(const nlohmann::json* code, std::string_view api_key);

// Judges an answer that arrived: its status and its whole body, or nothing
// when the body could not be read in full (over the size limit, cut short,
// or the time limit passed while reading). Success is the parsed body of a
// 2xx answer whose "code" is absent (or the body is not an object) or the
// JSON integer 0 or 20000000. Failures, with `unknown` = `mutating` and the
// status outside 400..499:
//   no body, or a 2xx body that is not JSON: InvalidResponse {unknown}
//   other statuses whose body is not JSON: Rejected {no code, status, unknown}
//   anything else: Rejected {reportable code, status, `mutating` and the
//                  status outside 200..299 and 400..499}
// so a 2xx answer with a failure code is never result-unknown. Pure.
Result<nlohmann::json, api::VoiceEnrollmentError> check_enrollment_reply(unsigned status,
                                                                         const std::optional<std::string>& body,
                                                                         std::string_view api_key, bool mutating);

}  // namespace kelvra::providers
