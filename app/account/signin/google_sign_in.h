#pragma once

// Sign-in with Google and linking a Google account, through the user's
// browser: the service is asked for an authorisation address (with a
// fresh state and PKCE S256 challenge and the loopback callback address),
// the browser is sent there, and the callback brings back a one-time code
// that is traded, with the verifier, for a session (sign-in) or a link
// (binding). The browser waits for its result page until the flow's work
// is done. Each call is one task of a worker's runtime.

#include <boost/asio/awaitable.hpp>

#include "app/account/account_records.h"
#include "app/account/account_service.h"
#include "app/account/cancel_signal.h"
#include "platform/url_opener.h"

namespace kelvra::app::account {

// The session's Profile (refresh_profile's outcome) or a failure text. A
// cancellation at any point abandons the attempt (request dropped,
// listener and browser connection closed without a page) and then signs
// out, whatever had been adopted: "登录已取消". `opener` must outlive the
// call.
boost::asio::awaitable<Result<Profile>> sign_in_with_google(AccountService service, platform::UrlOpener& opener,
                                                            CancelSignal cancel);

// The profile re-read after the link, which must now list "google"
// (confirm_google_binding). Pinned to the identity signed in when it
// began ("账号已切换，绑定已停止"). A cancellation abandons it without
// signing out: "绑定已取消". The final profile read is not cancelled.
boost::asio::awaitable<Result<Profile>> bind_google_account(AccountService service, platform::UrlOpener& opener,
                                                            CancelSignal cancel);

// The body of POST "/v1/auth/google/start": state, code_challenge and
// loopback_uri in that order, then intent only when given.
std::string google_start_body(std::string_view state, std::string_view code_challenge, std::string_view loopback_uri,
                              std::optional<std::string_view> intent);

}  // namespace kelvra::app::account
