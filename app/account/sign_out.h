#pragma once

#include <boost/asio/awaitable.hpp>

#include "app/account/account_service.h"

namespace kelvra::app::account {

// Ends the session under refresh_lock: has the service revoke the refresh
// token (POST "/v1/auth/logout"; 2xx or 401 confirms), then drops the
// access token, deletes the token file and installs the signed-out state
// with generation + 1. Without a refresh token the service is not asked.
// An unconfirmed revocation gives "服务端撤销尚未确认，请联网后重试退出登录"
// and changes nothing; a failed deletion leaves the session half closed
// (no access token handed out, refresh token kept) and gives
// "无法清除安全存储中的登录状态，请重试退出登录", so a later sign-out
// revokes and deletes again.
boost::asio::awaitable<Status> sign_out(const AccountService& service);

}  // namespace kelvra::app::account
