#pragma once

#include <atomic>

#include "platform/secret_blob.h"
#include "platform/secret_store.h"

namespace kelvra::platform {

// The same blob as the real store under a key that lives in this object
// only: what one FakeSecretStore protects, another cannot open, as for
// another user.
class FakeSecretStore final : public SecretStore {
 public:
  FakeSecretStore();

  Result<std::string> protect(std::string_view plain) const override;
  Result<std::string> unprotect(std::string_view blob) const override;

  // From now on the key is missing, as when the user's key file was lost.
  void lose_key() { key_lost_ = true; }

 private:
  SecretKey key_{};
  std::atomic<bool> key_lost_{false};
};

}  // namespace kelvra::platform
