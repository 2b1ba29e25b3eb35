#pragma once

// The short questions and updates on the AccountState. Each takes the
// state mutex only for field access; the token-file operations touch the
// file with it released and share one memo of the last failure, answered
// again without touching the file while it is fresh (Timings::
// token_store_failure_memo).

#include <optional>
#include <string>
#include <string_view>

#include "app/account/account_service.h"

namespace kelvra::app::account {

// The signed-in identity, or "请先登录 Kelvra" while no profile is present.
Result<AccountIdentity> signed_in_identity(const AccountService& service);

// Fails with "账号已切换，绑定已停止" unless a profile is present with the
// identity's user id and generation. Changes nothing.
Status ensure_same_account(const AccountService& service, const AccountIdentity& identity);

// The identity while a profile is present and no sign-out is half done.
std::optional<AccountIdentity> signed_in_user(const AccountService& service);

std::optional<Profile> account_snapshot(const AccountService& service);

// The access token while it may be used: neither a half-done sign-out nor
// unsaved tokens, and the clock strictly before its expiry. Never waits.
std::optional<std::string> cached_access_token(const AccountService& service);

// Drops the access token (and its expiry) when it is still `token`, so the
// next ensure_access_token refreshes.
void discard_access_token(const AccountService& service, std::string_view token);

// Reads the token file into the state once, on first need. The token read
// is stored only while the file is still unread and no newer tokens wait
// to be saved, so older file contents never replace them.
Status load_stored_session(const AccountService& service);

// Writes the refresh token when tokens are unsaved; clears the flag when
// the token in memory is still the one written. No refresh token in memory
// gives "账户状态不可用". A session kept for this run writes nothing.
Status store_session_tokens(const AccountService& service);

// The token file must still hold exactly `refresh_token`; no file or
// another token gives "账户状态不可用" (remembered like any failure). Not
// asked of a session kept for this run.
Status check_refresh_token_unchanged(const AccountService& service, const std::string& refresh_token);

// Deletes the token file. Changes nothing but the memo. A session kept for
// this run deletes it too: a sign-out leaves no saved sign-in.
Status clear_stored_session(const AccountService& service);

}  // namespace kelvra::app::account
