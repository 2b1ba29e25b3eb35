#pragma once

#include <filesystem>
#include <optional>

#include "base/environment.h"
#include "platform/linux/keyring_user_key_gate.h"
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
// With a gate, every call waits while the gate asks the keyring (a prompt
// may be open), and follows its answer: Locked refuses (kind Refused; the
// key file never stands in for a keyring that is there but locked), and
// InKeyFile uses the key file as when no keyring answers. Without one, or
// while Ready, the keyring is asked without a prompt; a keyring without a
// default collection then also leaves the key in the file. The calls never
// show a prompt themselves; the gate's stop ends their waits and calls.
class UserKeySecretStore final : public SecretStore {
 public:
  // `gate`, when given, outlives the store.
  explicit UserKeySecretStore(const Environment& environment, const KeyringUserKeyGate* gate = nullptr);

  Result<std::string> protect(std::string_view plain) const override;
  Result<std::string> unprotect(std::string_view blob) const override;

  // The key file's path for this environment; fails (kind InvalidInput)
  // when neither XDG_DATA_HOME nor HOME is set.
  Result<std::filesystem::path> key_path() const;

 private:
  // Whether the keyring holds the key (else the key file does), after the
  // gate's answer.
  Result<bool> keyring_in_use() const;
  Result<KeyringKey> load_keyring() const;
  const KeyringCancel* cancel() const { return gate_ != nullptr ? &gate_->cancel() : nullptr; }
  Result<std::string> protect_with_file(std::string_view plain) const;
  Result<std::optional<SecretKey>> read_file_key() const;
  std::optional<SecretKey> move_into_keyring(const SecretKey& file_key) const;
  void retire_file_key(const SecretKey& file_key, const SecretKey& keyring_key) const;

  const Environment& environment_;
  const KeyringUserKeyGate* gate_;
  SecretServiceKeyring keyring_;
};

}  // namespace kelvra::platform
