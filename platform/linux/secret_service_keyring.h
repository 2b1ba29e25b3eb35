#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/environment.h"
#include "base/result.h"
#include "platform/secret_blob.h"

namespace kelvra::platform {

// What the Secret Service (GNOME Keyring, KWallet) holds of Kelvra's user
// key: `answered` when a service runs on the session bus, `locked` when the
// item or the collection that would hold it is locked, and the key when it
// could be read.
struct KeyringKey {
  bool answered = false;
  bool locked = false;
  std::optional<SecretKey> key;
};

// Where the user key can go in the keyring right now.
enum class KeyringAccess {
  NoService,     // no Secret Service answers on the session bus
  Open,          // the item or the default collection is unlocked
  Locked,        // it exists but stays locked
  LockedNoPrompt,  // Locked, after an unlock whose prompt nothing on the bus could show
  NoCollection,  // the service has no default collection, and none was made
};

// Which of the service's prompts a call may show: none, an unlock of what
// holds the key, or also a new default keyring's password where there is
// none. A prompt stays open for as long as the user likes.
enum class KeyringPrompt { Never, Unlock, Allowed };

// Cancels the keyring calls given it, from any thread: the call fails (kind
// Closed). A prompt that is already shown is never dismissed: it stays the
// desktop's until the user answers it (gnome-keyring 42 ends itself when a
// waiting prompt is dismissed). Once cancelled, for good.
class KeyringCancel {
 public:
  KeyringCancel();
  ~KeyringCancel();
  KeyringCancel(const KeyringCancel&) = delete;
  KeyringCancel& operator=(const KeyringCancel&) = delete;

  void cancel();
  bool cancelled() const;
  void* native() const { return cancellable_; }  // the GCancellable

 private:
  void* cancellable_;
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
// service; a service that answers and fails is an error.
//
// Only `prepare` with a prompt allowed may show one and so wait on the
// user; `load` and `store` never do. Every call takes an optional cancel,
// which ends it except while its prompt is shown. Any thread; never on the UI thread, since the bus may be slow.
// Errors never hold the key; their user texts are plain words (the
// service's own message and object paths go to `detail`): kind Refused
// for a locked keyring, NotSupported for a missing default collection,
// Closed when cancelled, Io otherwise.
class SecretServiceKeyring {
 public:
  explicit SecretServiceKeyring(const Environment& environment);

  // Where the key can go; with a prompt allowed, unlocks what holds it,
  // and with Allowed asks the service to create a default collection where
  // there is none.
  Result<KeyringAccess> prepare(KeyringPrompt prompt, const KeyringCancel* cancel = nullptr) const;
  Result<KeyringKey> load(const KeyringCancel* cancel = nullptr) const;
  // Stores `key` in place of the one held, then reads it back: the key the
  // service holds afterwards (another process's, when it stored one at the
  // same moment). Fails when no service answers (Io), the default
  // collection is locked (Refused) or missing (NotSupported).
  Result<SecretKey> store(const SecretKey& key, const KeyringCancel* cancel = nullptr) const;

 private:
  const Environment& environment_;
};

// The user texts of the keyring's errors, for callers that say the same.
inline constexpr const char* keyring_locked_text = "钥匙串已锁定，请先解锁";
inline constexpr const char* keyring_failed_text = "系统钥匙串无法使用";

}  // namespace kelvra::platform
