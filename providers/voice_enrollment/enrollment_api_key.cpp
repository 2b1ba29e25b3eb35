#include "providers/voice_enrollment/enrollment_api_key.h"

#include <algorithm>
#include <ostream>

#include "base/unicode.h"

namespace kelvra::providers {

std::ostream& operator<<(std::ostream& out, const SensitiveHeaderValue&) { return out << "<redacted>"; }

Result<SensitiveHeaderValue, api::VoiceEnrollmentError> check_enrollment_api_key(std::string_view key) {
  using Error = api::VoiceEnrollmentError;
  if (trim_unicode_white_space(key).empty()) return fail(Error{Error::MissingApiKey{}});
  const bool control = std::any_of(key.begin(), key.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
  });
  if (control) return fail(Error{Error::Invalid{"invalid voice enrollment api key"}});
  return SensitiveHeaderValue(std::string(key));
}

}  // namespace kelvra::providers
