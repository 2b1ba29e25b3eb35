#include "platform/linux/user_key_secret_store.h"

#include <fmt/format.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "base/atomic_file.h"
#include "base/log.h"
#include "base/uuid.h"
#include "platform/linux/user_key_path.h"
#include "platform/secret_blob.h"

namespace kelvra::platform {
namespace {

namespace fs = std::filesystem;

// Nothing when there is no key file yet. A key that anyone but this user
// could have planted or read is refused, never used: a link in its place,
// a file or folder of another owner, or a key open to group or others.
Result<std::optional<SecretKey>> read_key(const fs::path& path) {
  if (auto status = check_private_folder(path.parent_path()); !status) return fail(std::move(status.error()));
  auto bytes = read_private_file(path, SecretKey{}.size());
  if (!bytes) return fail(std::move(bytes.error()));
  if (!bytes->has_value()) return std::optional<SecretKey>{};
  if ((*bytes)->size() != SecretKey{}.size()) {
    return fail(make_error(ErrorKind::Io, fmt::format("{} is not a key of 32 bytes", path.string())));
  }
  SecretKey key{};
  std::copy((*bytes)->begin(), (*bytes)->end(), key.begin());
  std::fill((*bytes)->begin(), (*bytes)->end(), '\0');
  return std::optional<SecretKey>(key);
}

// "user.<pid>.<id>.tmp": the name create_key gives a new key before linking it.
std::string temporary_key_name() {
  return fmt::format("user.{}.{}.tmp", ::getpid(), new_uuid_v4().to_simple_string());
}

// The process that made a temporary key file, from its name.
std::optional<pid_t> temporary_key_maker(std::string_view name) {
  constexpr std::string_view prefix = "user.";
  constexpr std::string_view suffix = ".tmp";
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return std::nullopt;
  name.remove_prefix(prefix.size());
  pid_t pid = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (error != std::errc() || end == name.data() || *end != '.' || pid <= 0) return std::nullopt;
  return pid;
}

// Removes the temporary key files of first saves that were cut short: those
// whose process has ended. A running one may still be about to link its own.
void remove_abandoned_keys(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator entries(folder, error), end; !error && entries != end; entries.increment(error)) {
    const auto maker = temporary_key_maker(entries->path().filename().string());
    if (maker && ::kill(*maker, 0) != 0 && errno == ESRCH) ::unlink(entries->path().c_str());
  }
}

// Writes a new key beside its final name and links it into place: link()
// never replaces, so when two processes create a key at once both end up
// with the one that won.
Result<SecretKey> create_key(const fs::path& path) {
  if (auto status = create_private_folder(path.parent_path()); !status) return fail(std::move(status.error()));
  auto key = new_secret_key();
  if (!key) return key;
  const fs::path temporary = path.parent_path() / temporary_key_name();
  const std::string_view bytes(reinterpret_cast<const char*>(key->data()), key->size());
  if (auto status = write_temporary_file(temporary, bytes, TemporaryCreation::Exclusive); !status) {
    ::unlink(temporary.c_str());
    return fail(std::move(status.error()));
  }
  const int linked = ::link(temporary.c_str(), path.c_str());
  const int link_error = errno;
  ::unlink(temporary.c_str());
  if (linked != 0) {
    if (link_error != EEXIST) return fail(file_error("cannot create", path, link_error));
    auto existing = read_key(path);
    if (!existing) return fail(std::move(existing.error()));
    if (!existing->has_value()) return fail(file_error("cannot create", path, ENOENT));
    return **existing;
  }
  // The link must survive a power cut as much as the data it protects.
  if (auto status = sync_folder(path.parent_path()); !status) return fail(std::move(status.error()));
  return *key;
}

// Seals with `key` and wipes the copy afterwards.
Result<std::string> seal_with(SecretKey key, std::string_view plain) {
  auto sealed = seal_secret_blob(key, plain);
  key.fill(0);
  return sealed;
}

}  // namespace

UserKeySecretStore::UserKeySecretStore(const Environment& environment, const KeyringUserKeyGate* gate)
    : environment_(environment), gate_(gate), keyring_(environment) {}

Result<fs::path> UserKeySecretStore::key_path() const { return user_key_path(environment_); }

Result<bool> UserKeySecretStore::keyring_in_use() const {
  if (gate_ == nullptr) return true;
  switch (gate_->wait_for_answer()) {
    case UserKeyState::Ready:
      return true;
    case UserKeyState::InKeyFile:
      return false;
    case UserKeyState::Locked:
      return fail(ErrorKind::Refused, keyring_locked_text, "Secret Service: the keyring of the Kelvra user key is locked");
    case UserKeyState::Waiting:
      break;
  }
  return fail(ErrorKind::Closed, keyring_failed_text, "Secret Service: the keyring was not asked, the program ends");
}

// The keyring's part, or nothing of it when the gate keeps the key in the
// file. A locked item is an error, and tells the gate.
Result<KeyringKey> UserKeySecretStore::load_keyring() const {
  auto in_use = keyring_in_use();
  if (!in_use) return fail(std::move(in_use.error()));
  if (!*in_use) return KeyringKey{};
  auto keyring = keyring_.load(cancel());
  if (!keyring) return keyring;
  if (keyring->locked) {
    if (gate_ != nullptr) gate_->note_locked();
    return fail(ErrorKind::Refused, keyring_locked_text,
                "Secret Service: the keyring that holds the Kelvra user key stays locked");
  }
  return keyring;
}

Result<std::optional<SecretKey>> UserKeySecretStore::read_file_key() const {
  auto path = key_path();
  if (!path) return fail(std::move(path.error()));
  return read_key(*path);
}

// The file's key into the keyring; once the keyring holds the very same key
// the file goes. Nothing else changes: what the file's key sealed still
// opens. A failure leaves the file in place and is only noted.
std::optional<SecretKey> UserKeySecretStore::move_into_keyring(const SecretKey& file_key) const {
  auto stored = keyring_.store(file_key, cancel());
  if (!stored) {
    log::failure("KELVRA_SECRETS the user key stays in its file: " + stored.error().detail);
    return std::nullopt;
  }
  retire_file_key(file_key, *stored);
  return *stored;
}

// A key file whose key the keyring holds is left over from a move that was
// cut short: it goes. A file with another key stays, since only it opens
// what it sealed.
void UserKeySecretStore::retire_file_key(const SecretKey& file_key, const SecretKey& keyring_key) const {
  if (file_key != keyring_key) return;
  auto path = key_path();
  if (!path) return;
  if (::unlink(path->c_str()) != 0 && errno != ENOENT) {
    log::failure("KELVRA_SECRETS " + file_error("cannot remove", *path, errno).user_text);
    return;
  }
  (void)sync_folder(path->parent_path());
  log::status("KELVRA_SECRETS the user key moved into the Secret Service; " + path->string() + " removed");
}

Result<std::string> UserKeySecretStore::protect(std::string_view plain) const {
  auto keyring = load_keyring();
  if (!keyring) return fail(std::move(keyring.error()));
  if (!keyring->answered) return protect_with_file(plain);
  auto file_key = read_file_key();
  if (keyring->key) {
    if (file_key && file_key->has_value()) retire_file_key(**file_key, *keyring->key);
    return seal_with(*keyring->key, plain);
  }
  if (file_key && file_key->has_value()) {
    move_into_keyring(**file_key);
    return seal_with(**file_key, plain);
  }
  auto fresh = new_secret_key();
  if (!fresh) return fail(std::move(fresh.error()));
  auto stored = keyring_.store(*fresh, cancel());
  fresh->fill(0);
  // A keyring without a default collection has no place for it: the key
  // file has, as without a keyring.
  if (!stored && stored.error().kind == ErrorKind::NotSupported) {
    log::failure("KELVRA_SECRETS the user key is kept in its file: " + stored.error().detail);
    return protect_with_file(plain);
  }
  if (!stored) return fail(std::move(stored.error()));
  return seal_with(*stored, plain);
}

Result<std::string> UserKeySecretStore::protect_with_file(std::string_view plain) const {
  auto path = key_path();
  if (!path) return fail(std::move(path.error()));
  auto key = read_key(*path);
  if (key) remove_abandoned_keys(path->parent_path());
  if (key && !key->has_value()) {
    auto created = create_key(*path);
    if (!created) return fail(std::move(created.error()));
    *key = *created;
  }
  if (!key) return fail(std::move(key.error()));
  return seal_with(**key, plain);
}

Result<std::string> UserKeySecretStore::unprotect(std::string_view blob) const {
  auto keyring = load_keyring();
  if (!keyring) return fail(std::move(keyring.error()));
  auto file_key = read_file_key();
  // Without a keyring the key file is the only place, and its faults are
  // the answer; with one, a missing or unreadable file only means no
  // second key to try.
  if (!keyring->answered && !file_key) return fail(std::move(file_key.error()));
  std::optional<SecretKey> file;
  if (file_key && file_key->has_value()) file = **file_key;
  std::optional<SecretKey> kept = keyring->key;
  if (keyring->answered && !kept && file) {
    move_into_keyring(*file);
  } else if (kept && file) {
    retire_file_key(*file, *kept);
  }
  if (!kept && !file) {
    auto path = key_path();
    const std::string file_place = path ? "at " + path->string() : std::string();
    const std::string where = !keyring->answered ? file_place
                              : path             ? "in the Secret Service nor " + file_place
                                                 : std::string("in the Secret Service");
    return fail(make_error(ErrorKind::Io, fmt::format("protected data: no user key {}", where)));
  }
  // The keyring's key first; a file that kept another key opens what it
  // sealed before the keyring held one.
  Result<std::string> opened = open_secret_blob(kept ? *kept : *file, blob);
  if (!opened && kept && file && *file != *kept) opened = open_secret_blob(*file, blob);
  if (kept) kept->fill(0);
  if (file) file->fill(0);
  if (keyring->key) keyring->key->fill(0);
  if (file_key && file_key->has_value()) (*file_key)->fill(0);
  return opened;
}

}  // namespace kelvra::platform
