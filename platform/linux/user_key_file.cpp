/*
 * Keeps a user key in a private file and takes it out again once a keyring holds it. A new key
 * gets its final name through link(), so a reader finds either no file or one already written in
 * full, and a creator that loses the race returns the winner's key, read through the same checks
 * as any other. A move stores the key first and removes the file only after the key the keyring
 * returned compares equal.
 */
#include "platform/linux/user_key_file.h"

#include <fmt/format.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "base/atomic_file.h"
#include "base/log.h"
#include "base/uuid.h"

namespace kelvra::platform {

namespace fs = std::filesystem;

Result<std::optional<SecretKey>> read_user_key_file(const fs::path& path) {
  if (auto status = check_private_folder(path.parent_path()); !status) return fail(std::move(status.error()));
  auto bytes = read_private_file(path, SecretKey{}.size());
  if (!bytes) return fail(std::move(bytes.error()));
  // A missing file is a success without a value, not an error: protect_with_file creates a key
  // only in that case, so a refused or unreadable file is never taken for a first use.
  if (!bytes->has_value()) return std::optional<SecretKey>{};
  if ((*bytes)->size() != SecretKey{}.size()) {
    return fail(make_error(ErrorKind::Io, fmt::format("{} is not a key of 32 bytes", path.string())));
  }
  SecretKey key{};
  std::copy((*bytes)->begin(), (*bytes)->end(), key.begin());
  std::fill((*bytes)->begin(), (*bytes)->end(), '\0');
  return std::optional<SecretKey>(key);
}

namespace {

// "user.<pid>.<id>.tmp": the name create_user_key_file gives a new key before linking it.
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
  // In "user.412.ab.tmp" the digits stop at the next dot and give 412. The required ".tmp" leaves
  // a non-digit behind any number, so *end lies inside the name once parsing succeeded. Zero and
  // negative ids are rejected because kill() reads them as process groups.
  if (error != std::errc() || end == name.data() || *end != '.' || pid <= 0) return std::nullopt;
  return pid;
}

}  // namespace

void remove_abandoned_user_keys(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator entries(folder, error), end; !error && entries != end; entries.increment(error)) {
    const auto maker = temporary_key_maker(entries->path().filename().string());
    // Signal 0 delivers nothing and only probes the id. ESRCH alone proves the maker gone; EPERM
    // means a process with that id exists, so the file stays.
    if (maker && ::kill(*maker, 0) != 0 && errno == ESRCH) ::unlink(entries->path().c_str());
  }
}

// The new key is written beside its final name and linked into place:
// link() never replaces, so when two processes create a key at once both
// end up with the one that won.
Result<SecretKey> create_user_key_file(const fs::path& path) {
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
  // Saved here because the unlink() below may overwrite errno.
  const int link_error = errno;
  ::unlink(temporary.c_str());
  if (linked != 0) {
    if (link_error != EEXIST) return fail(file_error("cannot create", path, link_error));
    auto existing = read_user_key_file(path);
    if (!existing) return fail(std::move(existing.error()));
    // The winner's file can vanish between link() and this read, for instance when its key was
    // moved into the keyring.
    if (!existing->has_value()) return fail(file_error("cannot create", path, ENOENT));
    return **existing;
  }
  // The link must survive a power cut as much as the data it protects.
  if (auto status = sync_folder(path.parent_path()); !status) return fail(std::move(status.error()));
  return *key;
}

std::optional<SecretKey> move_user_key_into_keyring(const SecretServiceKeyring& keyring, const fs::path& path,
                                                    const SecretKey& file_key, const KeyringCancel* cancel) {
  auto stored = keyring.store(file_key, cancel);
  if (!stored) {
    log::failure("KELVRA_SECRETS the user key stays in its file: " + stored.error().detail);
    return std::nullopt;
  }
  retire_user_key_file(path, file_key, *stored);
  return *stored;
}

void retire_user_key_file(const fs::path& path, const SecretKey& file_key, const SecretKey& keyring_key) {
  if (file_key != keyring_key) return;
  // A file already gone counts as removed, since another process may have retired it first.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    log::failure("KELVRA_SECRETS " + file_error("cannot remove", path, errno).user_text);
    return;
  }
  (void)sync_folder(path.parent_path());
  log::status("KELVRA_SECRETS the user key moved into the Secret Service; " + path.string() + " removed");
}

}  // namespace kelvra::platform
