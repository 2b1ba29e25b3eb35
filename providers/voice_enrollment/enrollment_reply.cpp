/*
 * Turns a service's HTTP status and body into either the parsed JSON or an error that says whether
 * the request may still have taken effect. check_enrollment_reply sorts the cases, is_success_code
 * reads the body's own code, and reportable_error_code filters that code before it enters a
 * Rejected error. No state is kept between calls.
 */
#include "providers/voice_enrollment/enrollment_reply.h"

#include <algorithm>

#include "providers/service_json.h"

namespace kelvra::providers {
namespace {

using Error = api::VoiceEnrollmentError;

bool in_range(unsigned status, unsigned first, unsigned last) { return status >= first && status <= last; }

bool is_code_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

// is_number_integer is also true for unsigned values, so both branches below are reached. The
// number 0.0 and the text "0" are not integers and count as failure.
bool is_success_code(const nlohmann::json& body) {
  if (!body.is_object()) return true;
  const auto found = body.find("code");
  if (found == body.end()) return true;
  if (!found->is_number_integer()) return false;
  if (found->is_number_unsigned()) {
    const auto code = found->get<std::uint64_t>();
    return code == 0 || code == 20'000'000;
  }
  const auto code = found->get<std::int64_t>();
  return code == 0 || code == 20'000'000;
}

// Clamped before narrowing: a plain cast would turn 65736 into 200.
std::uint16_t status_field(unsigned status) { return static_cast<std::uint16_t>(std::min(status, 65535u)); }

}  // namespace

std::optional<std::string> reportable_error_code(const nlohmann::json* code, std::string_view api_key) {
  if (!code) return std::nullopt;
  std::string text;
  if (code->is_number()) {
    text = code->dump();
  } else if (code->is_string()) {
    text = code->get<std::string>();
  } else {
    return std::nullopt;
  }
  if (text.empty() || text.size() > 80) return std::nullopt;
  // The search runs on the decoded text, so a key written with JSON escapes is still found.
  if (api_key.empty() || text.find(api_key) != std::string::npos) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), is_code_byte)) return std::nullopt;
  return text;
}

Result<nlohmann::json, Error> check_enrollment_reply(unsigned status, const std::optional<std::string>& body,
                                                     std::string_view api_key, bool mutating) {
  const bool success_status = in_range(status, 200, 299);
  const bool refusal_status = in_range(status, 400, 499);
  // A 4xx answer means the request was refused, so even a mutating call has a known outcome.
  const bool unknown_if_unusable = mutating && !refusal_status;
  if (!body) return fail(Error{Error::InvalidResponse{unknown_if_unusable}});
  nlohmann::json parsed = parse_service_json(*body);
  if (parsed.is_discarded()) {
    if (success_status) return fail(Error{Error::InvalidResponse{unknown_if_unusable}});
    return fail(Error{Error::Rejected{std::nullopt, status_field(status), unknown_if_unusable}});
  }
  if (success_status && is_success_code(parsed)) return parsed;
  const nlohmann::json* code = nullptr;
  if (parsed.is_object()) {
    if (auto found = parsed.find("code"); found != parsed.end()) code = &*found;
  }
  return fail(Error{Error::Rejected{reportable_error_code(code, api_key), status_field(status),
                                    mutating && !success_status && !refusal_status}});
}

}  // namespace kelvra::providers
