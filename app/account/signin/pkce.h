#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelvra::app::account {

// The secrets of one browser attempt, each 43 characters of unpadded
// URL-safe Base64. Kept in memory for the attempt only; never logged.
struct PkceValues {
  std::string state;           // 32 random bytes the callback must bring back
  std::string code_verifier;   // 32 further random bytes
  std::string code_challenge;  // SHA-256 of the verifier's text (S256)
};

// From the system's random source, in the order state, verifier.
PkceValues new_pkce_values();

// The S256 challenge for `code_verifier`.
std::string pkce_challenge(std::string_view code_verifier);

// Base64 with "-" and "_" for "+" and "/", without padding.
std::string base64url_unpadded(std::span<const std::uint8_t> bytes);

}  // namespace kelvra::app::account
