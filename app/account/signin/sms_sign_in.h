#pragma once

// Sign-in by a code the service sends by SMS: ask for the code, then trade
// the code for a session. Neither request carries an access token. Each
// call is one task of a worker's runtime; the window may cancel it through
// its CancelSignal at any point, and the operations look at it before they
// start (the value), while their request is out (any change) and, on
// verify, once more after the new session was adopted (the value).

#include <string>

#include <boost/asio/awaitable.hpp>

#include "app/account/account_records.h"
#include "app/account/account_service.h"
#include "app/account/cancel_signal.h"

namespace kelvra::app::account {

// POST "/v1/auth/sms/send" {"phone": phone}. "登录已取消" when cancelled;
// otherwise the texts of the request and its reply.
boost::asio::awaitable<Result<SmsSendResponse>> send_sms_code(AccountService service, std::string phone,
                                                              CancelSignal cancel);

// POST "/v1/auth/sms/verify" {"challenge_id", "code"}, adopts the token
// pair as a new session and loads its profile (refresh_profile's outcome;
// a failed load leaves the session signed in). A cancellation seen after
// the adoption signs out again (its outcome ignored): "登录已取消".
boost::asio::awaitable<Result<Profile>> verify_sms_code(AccountService service, std::string challenge_id,
                                                        std::string code, CancelSignal cancel);

}  // namespace kelvra::app::account
