#include "platform/linux/user_key_secret_store.h"

#include <fmt/format.h>

#include "base/log.h"
#include "platform/linux/user_key_file.h"
#include "platform/linux/user_key_path.h"
#include "platform/secret_blob.h"

namespace kelvra::platform {
namespace {

namespace fs = std::filesystem;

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
    case UserKeyState::NoService:  // asked all the same: one may have come meanwhile
      return true;
    case UserKeyState::InKeyFile:
      return false;
    case UserKeyState::Locked:
    case UserKeyState::LockedNoPrompt:
    case UserKeyState::Unanswered:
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
  return read_user_key_file(*path);
}

std::optional<SecretKey> UserKeySecretStore::move_into_keyring(const SecretKey& file_key) const {
  auto path = key_path();
  if (!path) return std::nullopt;
  return move_user_key_into_keyring(keyring_, *path, file_key, cancel());
}

void UserKeySecretStore::retire_file_key(const SecretKey& file_key, const SecretKey& keyring_key) const {
  if (auto path = key_path()) retire_user_key_file(*path, file_key, keyring_key);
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
  auto key = read_user_key_file(*path);
  if (key) remove_abandoned_user_keys(path->parent_path());
  if (key && !key->has_value()) {
    auto created = create_user_key_file(*path);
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
