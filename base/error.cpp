/*
 * Maps each error kind to a string literal, so the returned pointer stays valid for the whole run.
 */
#include "base/error.h"

namespace kelvra {

const char* error_kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::InvalidInput: return "InvalidInput";
    case ErrorKind::NotSupported: return "NotSupported";
    case ErrorKind::Timeout: return "Timeout";
    case ErrorKind::Refused: return "Refused";
    case ErrorKind::Closed: return "Closed";
    case ErrorKind::Io: return "Io";
    case ErrorKind::Protocol: return "Protocol";
    case ErrorKind::Network: return "Network";
    case ErrorKind::Internal: return "Internal";
  }
  // Reached only by a value that is none of the enumerators, such as one cast from an integer.
  return "Internal";
}

}  // namespace kelvra
