/*
 * Seals and opens blobs under one key, made in the constructor and kept for the object's life.
 * Once the key is marked lost, both directions fail before the blob code is reached.
 */
#include "platform/fake/fake_secret_store.h"

#include "base/check.h"

namespace kelvra::platform {

FakeSecretStore::FakeSecretStore() {
  auto key = new_secret_key();
  KELVRA_CHECK(key.ok(), "random source for the fake secret store");
  key_ = *key;
}

Result<std::string> FakeSecretStore::protect(std::string_view plain) const {
  if (key_lost_) return fail(ErrorKind::Io, "protected data: no user key");
  return seal_secret_blob(key_, plain);
}

Result<std::string> FakeSecretStore::unprotect(std::string_view blob) const {
  if (key_lost_) return fail(ErrorKind::Io, "protected data: no user key");
  return open_secret_blob(key_, blob);
}

}  // namespace kelvra::platform
