#pragma once

// The file that keeps a session across restarts: the refresh token alone,
// protected for the current user by the platform's secret store, one file
// per account service origin in the data folder. Plain blocking functions
// without state of their own; call them without the account mutex held.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <boost/url/url_view.hpp>

#include "base/environment.h"
#include "base/result.h"
#include "platform/secret_store.h"

namespace kelvra::app::account {

// "auth.dpapi" for the official origin (api/service_origins.h), otherwise
// "auth-", the lower-case hexadecimal SHA-256 of the base address's origin
// serialization, and ".dpapi".
std::string token_file_name(boost::urls::url_view base_url);

// The token file in the data folder (platform/linux/data_folder.h).
Result<std::filesystem::path> token_file_path(const Environment& environment, boost::urls::url_view base_url);

// The stored refresh token, nothing when there is no file, or a failure: the
// system's description for a read error, the secret store's for a blob it
// cannot open, "账户令牌存储损坏" when the opened bytes are not UTF-8.
Result<std::optional<std::string>> read_token_file(const Environment& environment,
                                                   const platform::SecretStore& secrets,
                                                   boost::urls::url_view base_url);

// Protects `token` and replaces the file through "<name>.<pid>.<id>.tmp"
// (a new name per save, created 0600 and flushed before the rename) in the
// data folder, which is created 0700 when missing. A failure leaves the old
// file as it was and removes the temporary one. The data folder must be
// this user's (base/atomic_file.h: check_private_folder), for reading too.
Status store_token_file(const Environment& environment, const platform::SecretStore& secrets,
                        boost::urls::url_view base_url, std::string_view token);

// Removes the file; one that is not there counts as removed. Any other
// failure is "无法清除安全存储中的登录状态，请重试退出登录".
Status delete_token_file(const Environment& environment, boost::urls::url_view base_url);

}  // namespace kelvra::app::account
