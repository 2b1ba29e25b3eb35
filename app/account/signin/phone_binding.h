#pragma once

// Linking a phone number to the signed-in account: the same two steps as
// SMS sign-in, sent with the account's access token and pinned to the
// session they began in, so a binding started for one account never
// completes for another.

#include <string>

#include <boost/asio/awaitable.hpp>

#include "app/account/account_records.h"
#include "app/account/account_service.h"
#include "app/account/cancel_signal.h"

namespace kelvra::app::account {

// POST "/v1/auth/bind/sms/send" {"phone"}. Before it: the value check
// ("绑定已取消"), the signed-in identity ("请先登录 Kelvra"), a valid access
// token, and the same account still ("账号已切换，绑定已停止"). Only the
// sending is raced against the signal; once the reply is in, the call
// completes. "IDENTITY_CONFLICT" gives the fixed phone-conflict text.
boost::asio::awaitable<Result<SmsSendResponse>> send_bind_sms_code(AccountService service, std::string phone,
                                                                   CancelSignal cancel);

// POST "/v1/auth/bind/sms/verify" {"challenge_id", "code"}, prepared and
// raced as above; `bound` false gives "绑定未确认，请重试", true the
// profile re-read for the identity of the start (confirm_google_binding
// without requiring Google).
boost::asio::awaitable<Result<Profile>> verify_bind_sms_code(AccountService service, std::string challenge_id,
                                                             std::string code, CancelSignal cancel);

}  // namespace kelvra::app::account
