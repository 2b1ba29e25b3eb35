/*
 * Loads and saves the protected credentials file. Loading goes from the path and a folder check
 * through a size-limited read, unprotecting and a UTF-8 check to the document parser; saving
 * serializes and protects in memory before it touches the disk. Each step returns its error at
 * once, so a later step runs only on a good result.
 */
#include "app/store/credentials_store.h"

#include <fmt/format.h>
#include <unistd.h>

#include "app/store/credentials_document.h"
#include "platform/linux/data_folder.h"
#include "base/atomic_file.h"
#include "base/unicode.h"

namespace kelvra::app::store {
namespace {

namespace fs = std::filesystem;

// Four keys and their TOML: far below this.
constexpr std::size_t max_file_bytes = 1024 * 1024;

Result<fs::path> credentials_file_path(const Environment& environment) {
  auto data = platform::app_data_dir(environment);
  if (!data) return data;
  return *data / "credentials.dpapi";
}

}  // namespace

Result<Credentials> load_credentials(const Environment& environment, const platform::SecretStore& secrets) {
  auto path = credentials_file_path(environment);
  if (!path) return fail(std::move(path.error()));
  if (auto status = check_private_folder(path->parent_path()); !status) return fail(std::move(status.error()));
  // Only a file that is not there means "no keys": any other failure must
  // keep the caller from saving over a file it could not read.
  auto blob = read_regular_file(*path, max_file_bytes);
  if (!blob) return fail(std::move(blob.error()));
  // Two layers: the Result carries a read failure, the optional inside it a missing file.
  if (!blob->has_value()) return Credentials{};
  auto text = secrets.unprotect(**blob);
  if (!text) return fail(std::move(text.error()));
  if (!is_valid_utf8(*text)) return fail(ErrorKind::InvalidInput, "credentials document is not valid UTF-8");
  return read_credentials_document(*text);
}

Status save_credentials(const Credentials& credentials, const Environment& environment,
                        const platform::SecretStore& secrets, const Clock& clock) {
  auto path = credentials_file_path(environment);
  if (!path) return fail(std::move(path.error()));
  KELVRA_CHECK(path->has_parent_path(), "credentials parent");
  const fs::path folder = path->parent_path();

  const auto since_epoch = clock.system_now().time_since_epoch();
  if (since_epoch.count() < 0) return fail(ErrorKind::Io, "the system clock is before 1970");
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();

  // Comes before create_private_folder, so a failed protect leaves no new folder behind.
  auto blob = secrets.protect(write_credentials_document(credentials));
  if (!blob) return fail(std::move(blob.error()));
  if (auto status = create_private_folder(folder); !status) return status;
  // Lies in the target's own folder, so the rename stays within one directory. Process 4120 at
  // 1700000000 s gives credentials.4120.1700000000000000000.tmp; with exclusive creation, an
  // existing file of that name is an error and is not overwritten.
  const fs::path temporary = folder / fmt::format("credentials.{}.{}.tmp", ::getpid(), nanoseconds);
  return replace_file(*path, temporary, *blob, TemporaryCreation::Exclusive);
}

}  // namespace kelvra::app::store
