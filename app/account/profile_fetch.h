#pragma once

// The signed-in account's Profile from GET "/v1/me": fetched with the
// current access token (once more after a refresh when the service rejects
// it), checked against this client's version, and stored in the
// AccountState only while the session is still the one the fetch began in.

#include <optional>

#include <boost/asio/awaitable.hpp>

#include "app/account/account_records.h"
#include "app/account/account_service.h"
#include "app/account/account_state.h"

namespace kelvra::app::account {

inline constexpr const char* client_version = "0.1.0";
inline constexpr std::uint32_t accepted_api_version = 1;

// Holds profile_lock for the whole call, so fetches of one service run one
// after another. With `allow_recent`, a profile stored by this session
// less than 2 s ago (whole elapsed seconds at most 1) answers without a
// request. A 401 drops the rejected access token, writes
// "KELVRA_AUTH access_rejected retry=refresh path=/v1/me" and asks once
// more with a fresh token. Failures: the token upkeep's texts,
// "服务地址无效", "Kelvra 服务端不可达", the reply's texts,
// "服务版本信息无效", "客户端版本信息无效",
// "客户端版本与 Kelvra 服务不兼容，请更新客户端", "登录状态已改变" (the
// session changed meanwhile) and, with `expected`, "账号已切换，绑定结果未生效".
// A failure stores nothing.
boost::asio::awaitable<Result<Profile>> fetch_profile(const AccountService& service,
                                                      std::optional<AccountIdentity> expected, bool allow_recent);

// fetch_profile without identity and without reuse.
boost::asio::awaitable<Result<Profile>> refresh_profile(const AccountService& service);

// fetch_profile without identity, reusing a profile younger than 2 s.
boost::asio::awaitable<Result<Profile>> fetch_recent_profile(const AccountService& service);

// fetch_profile for `expected`; with `require_google` the user's
// login_methods must hold "google" exactly, else
// "Google 绑定尚未生效，请刷新账户后确认" (the profile is stored all the same).
boost::asio::awaitable<Result<Profile>> confirm_google_binding(const AccountService& service, AccountIdentity expected,
                                                               bool require_google);

// The version check alone: "服务版本信息无效" for a minimum that does not
// parse, "客户端版本与 Kelvra 服务不兼容，请更新客户端" when `api_version`
// is not 1 or this client is older than the minimum.
Status check_client_version(const Profile& profile);

}  // namespace kelvra::app::account
