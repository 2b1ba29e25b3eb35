#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/error.h"

namespace kelvra::api {

// Why a voice enrollment (cloning a voice at Qwen or Doubao) failed. Read by
// the enrollment clients, the creation task, the voice screens and the
// Doubao session. `result_unknown` marks a creating request that may have
// taken effect at the service although no usable answer came back: such an
// attempt must never be treated as refused (or repeated blindly).
struct VoiceEnrollmentError {
  // A check before anything was sent; `message` is a fixed English text.
  struct Invalid {
    std::string message;
    bool operator==(const Invalid&) const = default;
  };
  // The key is empty or white space only.
  struct MissingApiKey {
    bool operator==(const MissingApiKey&) const = default;
  };
  // No HTTP answer arrived.
  struct RequestFailed {
    bool timeout = false;
    bool result_unknown = false;
    bool operator==(const RequestFailed&) const = default;
  };
  // The service answered, but not with success. `code` is only ever a code
  // that passed reportable_error_code.
  struct Rejected {
    std::optional<std::string> code;
    std::uint16_t status = 0;
    bool result_unknown = false;
    bool operator==(const Rejected&) const = default;
  };
  // An answer arrived that cannot be used.
  struct InvalidResponse {
    bool result_unknown = false;
    bool operator==(const InvalidResponse&) const = default;
  };

  std::variant<Invalid, MissingApiKey, RequestFailed, Rejected, InvalidResponse> value;

  bool operator==(const VoiceEnrollmentError&) const = default;

  // Invalid with the fixed text of a failed check (its user_text).
  static VoiceEnrollmentError invalid(const Error& check_failure);
  bool result_unknown() const;
};

// One English line per variant, fixed to the byte: the message of Invalid;
// "voice enrollment api key is missing"; "voice enrollment request failed
// (timeout=…, result_unknown=…)"; "voice enrollment rejected (HTTP 404,
// code=Some(\"45000001\"), result_unknown=false)" or "code=None";
// "invalid voice enrollment response (result_unknown=…)".
std::string voice_enrollment_error_text(const VoiceEnrollmentError& error);

}  // namespace kelvra::api
