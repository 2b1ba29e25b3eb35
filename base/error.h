#pragma once

#include <string>

namespace kelvra {

// A small closed set, in the spirit of cubeb's error codes: callers branch on
// the kind, never on the text.
enum class ErrorKind {
  InvalidInput,
  NotSupported,
  Timeout,
  Refused,
  Closed,
  Io,
  Protocol,
  Network,
  Internal,
};

// `user_text` is shown word for word; `detail` goes to logs only and must
// already have passed through redact_secrets.
struct Error {
  ErrorKind kind = ErrorKind::Internal;
  std::string user_text;
  std::string detail;

  bool operator==(const Error&) const = default;
};

inline Error make_error(ErrorKind kind, std::string user_text, std::string detail = {}) {
  return Error{kind, std::move(user_text), std::move(detail)};
}

}  // namespace kelvra
