#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/environment.h"
#include "base/result.h"
#include "platform/secret_blob.h"

namespace kelvra::platform {

// What the Secret Service (GNOME Keyring, KWallet) holds of Kelvra's user
// key: `answered` when a service runs on the session bus, and the key when
// it holds one.
struct KeyringKey {
  bool answered = false;
  std::optional<SecretKey> key;
};

// The key as the keyring item holds it, 64 lower-case hexadecimal digits,
// and back. Reading refuses anything else (kind Io).
std::string user_key_text(const SecretKey& key);
Result<SecretKey> parse_user_key_text(std::string_view text);

// The user key as one item of the Secret Service, through libsecret, in the
// default collection (the login keyring). The service is the one on the
// process's session bus: `environment` only tells whether there is a bus
// to ask (DBUS_SESSION_BUS_ADDRESS, or the socket `bus` in an absolute
// XDG_RUNTIME_DIR), so that without one nothing is started to find out (a
// bus is never launched). A bus on which no service answers counts as no
// service; a service that answers and fails (a locked keyring whose unlock
// the user declined, a refusal) is an error. Blocks for as long as the
// service takes, an unlock prompt included: never call it on the UI thread.
// Any thread. Errors are kind Io and never hold the key.
class SecretServiceKeyring {
 public:
  explicit SecretServiceKeyring(const Environment& environment);

  Result<KeyringKey> load() const;
  // Stores `key` in place of the one held, then reads it back: the key the
  // service holds afterwards (another process's, when it stored one at the
  // same moment). Fails when no service answers.
  Result<SecretKey> store(const SecretKey& key) const;

 private:
  const Environment& environment_;
};

}  // namespace kelvra::platform
