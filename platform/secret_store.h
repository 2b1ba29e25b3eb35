#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace kelvra::platform {

// Protects bytes at rest for the current user: what `protect` returns can be
// given back to `unprotect` by the same user only, and any change to it is
// detected. Used for the personal keys and the account tokens.
//
// Implementations keep no state between calls that a caller could observe
// and may be called from any thread. Errors are kind Io; their texts never
// hold the plain bytes or the key.
class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // Inputs of 4 GiB or more are refused before anything is done.
  virtual Result<std::string> protect(std::string_view plain) const = 0;
  // A changed, truncated or foreign blob, or a missing key, is an error,
  // never the blob's bytes taken as plain text.
  virtual Result<std::string> unprotect(std::string_view blob) const = 0;
};

}  // namespace kelvra::platform
