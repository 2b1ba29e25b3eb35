/*
 * Makes the random values of one browser sign-in attempt and the challenge derived from them.
 * Bytes from the kernel become URL-safe text, and the verifier's text is then hashed and encoded
 * the same way.
 */
#include "app/account/signin/pkce.h"

#include <array>
#include <cerrno>

#include <openssl/evp.h>
#include <sys/random.h>

#include "base/base64.h"
#include "base/check.h"

namespace kelvra::app::account {
namespace {

std::array<std::uint8_t, 32> random_32_bytes() {
  std::array<std::uint8_t, 32> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from `filled` until all 32 are there.
    const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    KELVRA_CHECK(got > 0, "the system random source failed");
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

}  // namespace

std::string base64url_unpadded(std::span<const std::uint8_t> bytes) {
  // 32 bytes encode to 44 characters, the last of them "=", which leaves 43.
  std::string text = base64_encode(bytes);
  while (!text.empty() && text.back() == '=') text.pop_back();
  for (char& c : text) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return text;
}

std::string pkce_challenge(std::string_view code_verifier) {
  std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  KELVRA_CHECK(EVP_Digest(code_verifier.data(), code_verifier.size(), digest.data(), &size, EVP_sha256(), nullptr) == 1,
               "SHA-256 failed");
  return base64url_unpadded(std::span(digest.data(), size));
}

PkceValues new_pkce_values() {
  PkceValues values;
  values.state = base64url_unpadded(random_32_bytes());
  values.code_verifier = base64url_unpadded(random_32_bytes());
  values.code_challenge = pkce_challenge(values.code_verifier);
  return values;
}

}  // namespace kelvra::app::account
