#pragma once

#include <filesystem>
#include <optional>

#include "base/result.h"
#include "platform/linux/secret_service_keyring.h"
#include "platform/secret_blob.h"

namespace kelvra::platform {

// The user key's file (user_key_path): 32 bytes, 0600 in a 0700 folder.

// Its key; nothing when there is no key file yet. A key that anyone but
// this user could have planted or read is refused, never used: a link in
// its place, a file or folder of another owner, or a key open to group or
// others.
Result<std::optional<SecretKey>> read_user_key_file(const std::filesystem::path& path);
// A new key at `path`, with its folder; the one already there when another
// process made it first.
Result<SecretKey> create_user_key_file(const std::filesystem::path& path);
// Removes the temporary key files of first saves that were cut short: those
// whose process has ended. A running one may still be about to link its own.
void remove_abandoned_user_keys(const std::filesystem::path& folder);

// The file's key into the keyring; once the keyring gives the very same key
// back the file goes. Nothing else changes: what the file's key sealed
// still opens. The keyring's key afterwards; nothing when it could not be
// stored, which leaves the file in place and is only noted.
std::optional<SecretKey> move_user_key_into_keyring(const SecretServiceKeyring& keyring,
                                                    const std::filesystem::path& path, const SecretKey& file_key,
                                                    const KeyringCancel* cancel);
// Removes the file when its key is the keyring's (left over from a move
// that was cut short). A file with another key stays, since only it opens
// what it sealed.
void retire_user_key_file(const std::filesystem::path& path, const SecretKey& file_key, const SecretKey& keyring_key);

}  // namespace kelvra::platform
