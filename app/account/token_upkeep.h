#pragma once

// Keeps the access token valid: hands it out while fresh, otherwise trades
// the stored refresh token for a new pair with POST "/v1/auth/refresh".
// The access token stays in memory; the refresh token also goes to the
// token file, so a session survives a restart.

#include <string>

#include <boost/asio/awaitable.hpp>

#include "app/account/account_records.h"
#include "app/account/account_service.h"

namespace kelvra::app::account {

// The access token, refreshing it under refresh_lock when no fresh one is
// held; callers that queued behind another's refresh take its token. The
// failure texts are those of the token file, of the requests and replies,
// "请先登录 Kelvra" without a session, "账户状态不可用" when the token file
// no longer holds the refresh token in memory, and the unfinished sign-out
// text while one is pending. A failure removes nothing; the next call sends
// the same Idempotency-Key until a refresh succeeds.
boost::asio::awaitable<Result<std::string>> ensure_access_token(const AccountService& service);

// Puts a new token pair into the state (the access token handed out until
// Timings::access_token_margin before its lifetime ends; a lifetime too
// long for the clock never expires) and writes the refresh token to the
// file. On a write failure the tokens stay in memory, unsaved, and the
// access token is withheld until a later write succeeds. The caller holds
// refresh_lock.
Status store_refreshed_tokens(const AccountService& service, const TokenResponse& tokens);

// Installs the tokens of a finished sign-in as a new session (generation
// + 1, profile dropped), under refresh_lock. While the keyring has not
// answered (AccountService::keyring_unanswered), one that cannot be
// written is kept for this run instead of failing.
boost::asio::awaitable<Status> adopt_sign_in_tokens(const AccountService& service, TokenResponse tokens);

}  // namespace kelvra::app::account
