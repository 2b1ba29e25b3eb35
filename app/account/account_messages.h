#pragma once

#include <string>
#include <string_view>

#include "app/account/account_records.h"

namespace kelvra::app::account {

// The user's text for a refused request: on "/v1/auth/bind/sms/send" and
// "/v1/auth/bind/sms/verify" the code "IDENTITY_CONFLICT" (exact) gives the
// fixed phone-linking text; everything else gives code, ": " and message.
std::string server_error_message(std::string_view path, const ServerError& error);

// The account card's line of sign-in methods: "Google · " and the e-mail,
// "手机号 " and the masked phone, or "Kelvra 账号", then the user id, joined
// by " · ".
std::string account_binding_summary(const User& user);

}  // namespace kelvra::app::account
