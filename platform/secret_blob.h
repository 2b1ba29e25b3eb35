#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kelvra::platform {

// The protected form shared by every SecretStore here: "KVP1", a 12-byte
// random nonce, the AES-256-GCM ciphertext, the 16-byte tag.
using SecretKey = std::array<std::uint8_t, 32>;

inline constexpr std::string_view secret_blob_magic = "KVP1";
inline constexpr std::size_t secret_blob_nonce_bytes = 12;
inline constexpr std::size_t secret_blob_tag_bytes = 16;

// A new key from the operating system's random source.
Result<SecretKey> new_secret_key();

Result<std::string> seal_secret_blob(const SecretKey& key, std::string_view plain);
Result<std::string> open_secret_blob(const SecretKey& key, std::string_view blob);

}  // namespace kelvra::platform
