/*
 * Maps an account service address to a file name and reads, replaces or deletes the sealed refresh
 * token there. Reading, saving and deleting take their path from token_file_path, so they agree on
 * the file for an address. Reading and saving deal with the private folder before they touch the
 * blob, and saving seals the token before a file is written. Nothing is cached here, so a read
 * sees what another process last saved.
 */
#include "app/account/token_store.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>

#include <boost/url/parse.hpp>

#include "api/service_origins.h"
#include "app/account/account_texts.h"
#include "app/account/service_address.h"
#include "platform/linux/data_folder.h"
#include "base/atomic_file.h"
#include "base/digest.h"
#include "base/unicode.h"
#include "base/uuid.h"

namespace kelvra::app::account {
namespace {

namespace fs = std::filesystem;

// A refresh token inside its blob: far below this.
constexpr std::size_t max_token_file_bytes = 64 * 1024;

}  // namespace

std::string token_file_name(boost::urls::url_view base_url) {
  const auto origin = url_origin(base_url);
  // A named copy, because the parsed address is a view into this text and must not outlive it.
  const std::string official_text = api::service_origins().account;
  auto official = boost::urls::parse_absolute_uri(official_text);
  // Both origins have to exist before they are compared; two absent ones would otherwise count as
  // equal and share the official file.
  if (origin && official && origin == url_origin(*official)) return "auth.dpapi";
  return "auth-" + sha256_hex(origin_serialization(origin)) + ".dpapi";
}

Result<fs::path> token_file_path(const Environment& environment, boost::urls::url_view base_url) {
  auto folder = platform::app_data_dir(environment);
  if (!folder) return fail(std::move(folder.error()));
  return *folder / token_file_name(base_url);
}

Result<std::optional<std::string>> read_token_file(const Environment& environment,
                                                   const platform::SecretStore& secrets,
                                                   boost::urls::url_view base_url) {
  auto path = token_file_path(environment, base_url);
  if (!path) return fail(std::move(path.error()));
  if (auto status = check_private_folder(path->parent_path()); !status) return fail(std::move(status.error()));
  auto blob = read_regular_file(*path, max_token_file_bytes);
  if (!blob) return fail(std::move(blob.error()));
  if (!blob->has_value()) return std::optional<std::string>();
  auto token = secrets.unprotect(**blob);
  if (!token) return fail(std::move(token.error()));
  // The token later goes into a JSON request body, which has to be UTF-8.
  if (!is_valid_utf8(*token)) return fail(ErrorKind::InvalidInput, texts::token_store_corrupt);
  return std::optional<std::string>(std::move(*token));
}

Status store_token_file(const Environment& environment, const platform::SecretStore& secrets,
                        boost::urls::url_view base_url, std::string_view token) {
  auto path = token_file_path(environment, base_url);
  if (!path) return fail(std::move(path.error()));
  if (auto status = create_private_folder(path->parent_path()); !status) return status;
  auto blob = secrets.protect(token);
  if (!blob) return fail(std::move(blob.error()));
  // A name of its own per save: two programs saving at once must neither
  // remove nor rename each other's half-written file.
  const fs::path temporary = path->parent_path() / fmt::format("{}.{}.{}.tmp", path->filename().string(), ::getpid(),
                                                                new_uuid_v4().to_simple_string());
  // The temporary file lies in the target's own folder because a rename cannot cross filesystems.
  Status saved = replace_file(*path, temporary, *blob, TemporaryCreation::Exclusive);
  // The result of this clean-up is ignored, so the caller gets the failure of the save itself.
  if (!saved) ::unlink(temporary.c_str());
  return saved;
}

Status delete_token_file(const Environment& environment, boost::urls::url_view base_url) {
  auto path = token_file_path(environment, base_url);
  // Without a path nothing can be removed either, so the sign-out text replaces the path's own
  // error.
  if (!path) return fail(ErrorKind::Io, texts::cannot_clear_session);
  // unlink, not remove: a folder in the file's place must not be taken away.
  if (::unlink(path->c_str()) != 0 && errno != ENOENT) return fail(ErrorKind::Io, texts::cannot_clear_session);
  return {};
}

}  // namespace kelvra::app::account
