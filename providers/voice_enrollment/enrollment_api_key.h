#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "api/voice_enrollment_error.h"
#include "base/result.h"

namespace kelvra::providers {

// A header value that carries a secret (an API key, a bearer value). It
// prints as "<redacted>" wherever it is streamed or formatted, so it cannot
// reach a log line by accident; only the request writer reads it.
class SensitiveHeaderValue {
 public:
  explicit SensitiveHeaderValue(std::string value) : value_(std::move(value)) {}

  // The secret itself, for the request's header field only.
  const std::string& reveal_for_request() const { return value_; }

  bool operator==(const SensitiveHeaderValue&) const = default;

 private:
  std::string value_;
};

std::ostream& operator<<(std::ostream& out, const SensitiveHeaderValue& value);

// The user's key as a header value, untrimmed: tabs and spaces inside are
// sent as they are. MissingApiKey when nothing but Unicode white space is
// left; Invalid "invalid voice enrollment api key" when any byte is below
// 0x20 other than tab, or is 0x7F. Pure.
Result<SensitiveHeaderValue, api::VoiceEnrollmentError> check_enrollment_api_key(std::string_view key);

}  // namespace kelvra::providers
