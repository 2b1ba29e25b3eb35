/*
 * Seals and opens blobs laid out as magic, nonce, ciphertext and tag, using AES-256-GCM from
 * OpenSSL. Both directions check sizes first, then start a context, feed it in chunks and finish
 * with the tag. Sealing produces the tag at the end, and opening returns plain text only after the
 * tag has matched. Failures become Io errors with a common prefix, and the context is freed on
 * every return path.
 */
#include "platform/secret_blob.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>

namespace kelvra::platform {
namespace {

constexpr std::uint64_t max_plain_bytes = (std::uint64_t{1} << 32) - 1;
// EVP takes int lengths.
constexpr std::size_t chunk_bytes = std::size_t{1} << 30;

// Lets unique_ptr free the context, so the early returns need no cleanup of their own.
struct ContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

Error crypto_error(std::string_view what) {
  return make_error(ErrorKind::Io, "protected data: " + std::string(what));
}

unsigned char* bytes_of(std::string& text, std::size_t offset) {
  return reinterpret_cast<unsigned char*>(text.data()) + offset;
}
const unsigned char* bytes_of(std::string_view text, std::size_t offset) {
  return reinterpret_cast<const unsigned char*>(text.data()) + offset;
}

}  // namespace

Result<SecretKey> new_secret_key() {
  SecretKey key{};
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return fail(crypto_error("no random key"));
  return key;
}

Result<std::string> seal_secret_blob(const SecretKey& key, std::string_view plain) {
  if (plain.size() > max_plain_bytes) return fail(crypto_error("input of 4 GiB or more"));
  const std::size_t header = secret_blob_magic.size() + secret_blob_nonce_bytes;
  // GCM ciphertext is as long as its input, so the final size is known up front; empty input still
  // yields a header and a tag.
  std::string blob(header + plain.size() + secret_blob_tag_bytes, '\0');
  std::copy(secret_blob_magic.begin(), secret_blob_magic.end(), blob.begin());
  unsigned char* nonce = bytes_of(blob, secret_blob_magic.size());
  // The nonce is drawn anew for each blob and written straight into its place: GCM loses its
  // protection when a nonce repeats under the same key.
  if (RAND_bytes(nonce, static_cast<int>(secret_blob_nonce_bytes)) != 1) return fail(crypto_error("no random nonce"));

  Context context(EVP_CIPHER_CTX_new());
  // No nonce length is set here or when opening, so OpenSSL's GCM default of 12 bytes applies and
  // secret_blob_nonce_bytes has to agree with it.
  if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1) {
    return fail(crypto_error("cannot start encryption"));
  }
  std::size_t out = header;
  // The largest input, 4294967295 bytes, takes four rounds: three of 1073741824 bytes and one of
  // 1073741823. Empty input skips the loop.
  for (std::size_t offset = 0; offset < plain.size();) {
    const std::size_t length = std::min(chunk_bytes, plain.size() - offset);
    int written = 0;
    if (EVP_EncryptUpdate(context.get(), bytes_of(blob, out), &written, bytes_of(plain, offset),
                          static_cast<int>(length)) != 1) {
      return fail(crypto_error("cannot encrypt"));
    }
    out += static_cast<std::size_t>(written);
    offset += length;
  }
  int written = 0;
  // GCM adds no bytes at this point, but the tag can be fetched only after the final call, hence
  // the order of the two conditions.
  if (EVP_EncryptFinal_ex(context.get(), bytes_of(blob, out), &written) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(secret_blob_tag_bytes),
                          bytes_of(blob, header + plain.size())) != 1) {
    return fail(crypto_error("cannot finish encryption"));
  }
  return blob;
}

Result<std::string> open_secret_blob(const SecretKey& key, std::string_view blob) {
  const std::size_t header = secret_blob_magic.size() + secret_blob_nonce_bytes;
  // The length test also keeps the subtraction below from wrapping around. A blob of exactly
  // header and tag passes and stands for empty plain text.
  if (blob.size() < header + secret_blob_tag_bytes || blob.substr(0, secret_blob_magic.size()) != secret_blob_magic) {
    return fail(crypto_error("not a protected blob"));
  }
  const std::size_t cipher_bytes = blob.size() - header - secret_blob_tag_bytes;
  if (cipher_bytes > max_plain_bytes) return fail(crypto_error("input of 4 GiB or more"));
  Context context(EVP_CIPHER_CTX_new());
  if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(),
                                     bytes_of(blob, secret_blob_magic.size())) != 1) {
    return fail(crypto_error("cannot start decryption"));
  }
  // These bytes are provisional until the final call has checked the tag.
  std::string plain(cipher_bytes, '\0');
  std::size_t out = 0;
  for (std::size_t offset = 0; offset < cipher_bytes;) {
    const std::size_t length = std::min(chunk_bytes, cipher_bytes - offset);
    int written = 0;
    if (EVP_DecryptUpdate(context.get(), bytes_of(plain, out), &written, bytes_of(blob, header + offset),
                          static_cast<int>(length)) != 1) {
      return fail(crypto_error("cannot decrypt"));
    }
    out += static_cast<std::size_t>(written);
    offset += length;
  }
  // OpenSSL reads the expected tag through a non-const pointer.
  std::string tag(blob.substr(header + cipher_bytes));
  int written = 0;
  // The expected tag must be set before the final call, which compares it with the computed one.
  if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()), tag.data()) != 1 ||
      EVP_DecryptFinal_ex(context.get(), bytes_of(plain, out), &written) != 1) {
    // The decrypted bytes are not authentic: wipe them before they go.
    std::fill(plain.begin(), plain.end(), '\0');
    // A tag mismatch cannot tell a wrong key from altered bytes, so one text covers both.
    return fail(crypto_error("changed, damaged or protected with another key"));
  }
  return plain;
}

}  // namespace kelvra::platform
