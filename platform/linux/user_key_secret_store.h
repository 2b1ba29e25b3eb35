#pragma once

#include <filesystem>
#include <optional>

#include "base/environment.h"
#include "platform/linux/secret_service_keyring.h"
#include "platform/secret_store.h"

namespace kelvra::platform {

// Stands in for the Windows user-bound protection: AES-256-GCM under a
// random 32-byte key of this user's. The key lives in the Secret Service
// (GNOME Keyring, KWallet) when one answers on the session bus, bound to
// the user's login there; only when none does (a server, a minimal
// session) in `$XDG_DATA_HOME/kelvra-keys/user.key` (else
// `$HOME/.local/share/...`; a relative XDG_DATA_HOME is ignored), outside
// the data folder, so a copy of the data folder alone opens nothing.
//
// A key found in the file while the keyring holds none moves into the
// keyring once: the same key, so everything it sealed still opens, and the
// file goes once the keyring gives the key back. A file whose key differs
// from the keyring's (made while no keyring answered) stays, and opens
// what it sealed. The key is read on every call and never cached.
//
// The file: its folder is 0700 and the key 0600; `protect` creates them on
// first use when no keyring answers, `unprotect` never does (without the
// key nothing can be opened). A key at a symbolic link, of another owner,
// or open to group or others is refused, as is a folder of another owner;
// a folder of ours that is wider is narrowed to 0700. `protect` removes
// the temporary key files of interrupted first saves.
//
// May block on the keyring (an unlock prompt); see SecretServiceKeyring.
class UserKeySecretStore final : public SecretStore {
 public:
  explicit UserKeySecretStore(const Environment& environment);

  Result<std::string> protect(std::string_view plain) const override;
  Result<std::string> unprotect(std::string_view blob) const override;

  // The key file's path for this environment; fails (kind InvalidInput)
  // when neither XDG_DATA_HOME nor HOME is set.
  Result<std::filesystem::path> key_path() const;

 private:
  Result<std::optional<SecretKey>> read_file_key() const;
  std::optional<SecretKey> move_into_keyring(const SecretKey& file_key) const;
  void retire_file_key(const SecretKey& file_key, const SecretKey& keyring_key) const;

  const Environment& environment_;
  SecretServiceKeyring keyring_;
};

}  // namespace kelvra::platform
