#pragma once

#include <filesystem>

#include "base/environment.h"
#include "platform/secret_store.h"

namespace kelvra::platform {

// Stands in for the Windows user-bound protection: AES-256-GCM under a
// random 32-byte key of this user's, kept in
// `$XDG_DATA_HOME/kelvra-keys/user.key` (else `$HOME/.local/share/...`),
// outside the data folder, so a copy of the data folder alone opens nothing.
// The folder is 0700 and the key 0600; `protect` creates them on first use,
// `unprotect` never does (without the key nothing can be opened). The key
// is read from disk on every call and never cached. A key at a symbolic
// link, of another owner, or open to group or others is refused, as is a
// folder of another owner; a folder of ours that is wider is narrowed to
// 0700. `protect` removes the temporary key files of interrupted first
// saves.
class UserKeySecretStore final : public SecretStore {
 public:
  explicit UserKeySecretStore(const Environment& environment);

  Result<std::string> protect(std::string_view plain) const override;
  Result<std::string> unprotect(std::string_view blob) const override;

  // The key file's path for this environment; fails (kind InvalidInput)
  // when neither XDG_DATA_HOME nor HOME is set.
  Result<std::filesystem::path> key_path() const;

 private:
  const Environment& environment_;
};

}  // namespace kelvra::platform
