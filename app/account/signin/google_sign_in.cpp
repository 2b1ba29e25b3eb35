/*
 * Runs two browser flows against the account service: signing in with Google, and linking Google
 * to the account already signed in. Both go through one shared attempt that opens a loopback
 * listener, posts the start request, opens the browser and waits for its callback. The attempt
 * hands back the PKCE secrets and the still open browser connection, and the flow redeems the code
 * with the verifier before it reports success to the browser. The entry points race these steps
 * against the caller's cancel signal and turn a cancellation into a Closed error.
 */
#include "app/account/signin/google_sign_in.h"

#include <nlohmann/json.hpp>

#include "app/account/account_queries.h"
#include "app/account/account_requests.h"
#include "app/account/account_texts.h"
#include "app/account/profile_fetch.h"
#include "app/account/sign_in_texts.h"
#include "app/account/sign_out.h"
#include "app/account/signin/account_post.h"
#include "app/account/signin/callback_server.h"
#include "app/account/signin/pkce.h"
#include "app/account/token_upkeep.h"
#include "app/formats/json_tree.h"

namespace kelvra::app::account {
namespace {

using boost::asio::awaitable;
using Kind = CallbackOutcome::Kind;

constexpr std::string_view start_path = "/v1/auth/google/start";
constexpr std::string_view exchange_path = "/v1/auth/exchange";
constexpr std::string_view confirm_path = "/v1/auth/bind/google/confirm";

// These texts go to the browser page only. The error returned to the app is chosen separately from
// texts::, so changing an outcome means looking at both.
constexpr const char* login_complete = "Kelvra login complete. Return to the app.";
constexpr const char* login_failed = "Kelvra login failed. Return to the app.";
constexpr const char* login_cancelled = "Kelvra login cancelled. Return to the app.";
constexpr const char* binding_complete = "Kelvra Google binding complete. Return to the app.";
constexpr const char* binding_failed = "Kelvra Google binding failed. Return to the app.";
constexpr const char* binding_cancelled_page = "Kelvra Google binding cancelled. Return to the app.";
constexpr const char* binding_conflict_page = "This Google account is already linked to another Kelvra account.";
constexpr const char* reauthentication_page = "Please sign in to Kelvra again before adding a sign-in method.";

// Named, so no temporary argument meets GCC 12's coroutine bug.
awaitable<void> answer_browser(net::TcpSocket& browser, const char* outcome_text) {
  std::string text = outcome_text;
  // Moves the socket out of the caller's reference, and send_callback_page closes it, so an
  // attempt can be answered only once. Write failures are not reported back, so the flow's result
  // does not depend on the browser.
  co_await send_callback_page(std::move(browser), std::move(text));
}

// What the browser was sent to, and what it came back with.
struct BrowserAttempt {
  // Kept past the wait because the verifier in here must go with the code to match the challenge
  // sent at the start.
  PkceValues secrets;
  ReceivedCallback callback;
};

// Listener, secrets, the start request, the browser and the wait.
awaitable<Result<BrowserAttempt>> run_browser_attempt(const AccountService& service, platform::UrlOpener& opener,
                                                      std::optional<std::string> access_token, bool binding) {
  // Opened before the start request because the system picks the port and the request has to name
  // it in loopback_uri. It also means the browser can connect before the wait begins: the
  // connection then sits in the listen queue.
  auto listener = co_await open_callback_listener();
  if (!listener) co_return fail(std::move(listener.error()));
  PkceValues secrets = new_pkce_values();

  // Only linking sends an intent; for sign-in the key is left out of the body altogether.
  const std::optional<std::string_view> intent =
      binding ? std::optional<std::string_view>("bind_confirm") : std::nullopt;
  std::string body = google_start_body(secrets.state, secrets.code_challenge, listener->loopback_uri, intent);
  auto reply = co_await post_account_json(service, start_path, std::move(body), std::move(access_token));
  if (!reply) co_return fail(std::move(reply.error()));
  auto start = read_account_reply<LoginStart>(service, *reply, start_path);
  if (!start) co_return fail(std::move(start.error()));

  if (auto opened = opener.open_in_browser(start->authorization_url); !opened) {
    co_return fail(std::move(opened.error()));
  }
  const auto wait = service.context().timings.browser_callback_wait;
  // A copy, since the wait consumes its argument while the secrets still have to be returned
  // afterwards.
  std::string expected_state = secrets.state;
  auto callback = co_await wait_for_login_callback(wait, *listener, std::move(expected_state), listener->port, binding);
  if (!callback) co_return fail(std::move(callback.error()));
  // The listener closes when this coroutine ends; the accepted browser connection is a separate
  // socket and stays open inside the callback.
  co_return BrowserAttempt{std::move(secrets), std::move(*callback)};
}

// The exchange, adoption and profile load of steps after a hand-off code.
awaitable<Result<Profile>> finish_sign_in(const AccountService& service, const PkceValues& secrets,
                                          const std::string& handoff_code) {
  std::string body = json_text_object({{"code_verifier", secrets.code_verifier}, {"handoff_code", handoff_code}});
  const std::optional<std::string> no_token;
  auto reply = co_await post_account_json(service, exchange_path, std::move(body), no_token);
  if (!reply) co_return fail(std::move(reply.error()));
  auto tokens = read_account_reply<TokenResponse>(service, *reply, exchange_path);
  if (!tokens) co_return fail(std::move(tokens.error()));
  // Adoption has to come before the profile load: refresh_profile is given only the service, not
  // the tokens.
  if (auto adopted = co_await adopt_sign_in_tokens(service, std::move(*tokens)); !adopted) {
    co_return fail(std::move(adopted.error()));
  }
  co_return co_await refresh_profile(service);
}

awaitable<Result<Profile>> google_sign_in_steps(const AccountService& service, platform::UrlOpener& opener) {
  const std::optional<std::string> no_token;
  auto attempt = co_await run_browser_attempt(service, opener, no_token, false);
  if (!attempt) co_return fail(std::move(attempt.error()));
  // Refers into `attempt`, which therefore has to stay alive until the browser is answered.
  // Returning without an answer destroys the socket and closes the connection.
  net::TcpSocket& browser = attempt->callback.connection;
  switch (attempt->callback.outcome.kind) {
    case Kind::Cancelled:
      co_await answer_browser(browser, login_cancelled);
      co_return fail(ErrorKind::Closed, texts::sign_in_cancelled);
    case Kind::LoginCode:
      break;
    // Takes every kind not named above, so a new kind ends as a failed authorization until it gets
    // its own case.
    default:
      co_await answer_browser(browser, login_failed);
      co_return fail(ErrorKind::Refused, texts::google_authorization_failed);
  }
  // The browser is kept waiting during the exchange so that its page can tell the real result, not
  // just that a code arrived.
  auto profile = co_await finish_sign_in(service, attempt->secrets, attempt->callback.outcome.text);
  co_await answer_browser(browser, profile ? login_complete : login_failed);
  co_return profile;
}

// An object whose one `bound` member is the boolean true.
bool binding_confirmed(const formats::JsonValue& value) {
  if (value.kind != formats::JsonValue::Kind::Object) return false;
  const formats::JsonValue* bound = nullptr;
  for (const formats::JsonMember& member : value.members) {
    if (member.key != "bound") continue;
    if (bound) return false;  // said twice: not plainly confirmed
    bound = &member.value;
  }
  // {"bound":true} passes, and other members beside it are ignored. {"bound":1}, {"bound":"true"}
  // and {} all fail, the last because `bound` is still null.
  return bound && bound->kind == formats::JsonValue::Kind::Boolean && bound->boolean;
}

// The confirmation of a binding code: true once the service says `bound`.
awaitable<Status> confirm_binding_code(const AccountService& service, const AccountIdentity& identity,
                                       const PkceValues& secrets, const std::string& binding_code) {
  if (auto same = ensure_same_account(service, identity); !same) co_return same;
  auto token = co_await ensure_access_token(service);
  if (!token) co_return fail(std::move(token.error()));
  // Asked again because getting the token may suspend, and the signed-in account can change
  // meanwhile. Without this check the code could be confirmed with another account's token.
  if (auto same = ensure_same_account(service, identity); !same) co_return same;

  std::string body = json_text_object({{"code_verifier", secrets.code_verifier}, {"handoff_code", binding_code}});
  const std::optional<std::string> bearer = std::move(*token);
  auto reply = co_await post_account_json(service, confirm_path, std::move(body), bearer);
  if (!reply) co_return fail(std::move(reply.error()));
  // Statuses outside 200 to 299 go through the usual reply reader just for its error. That error
  // is taken unchecked, so read_account_reply must fail for all of these statuses.
  if (reply->status < 200 || reply->status > 299) {
    auto refused = read_account_reply<BoundResponse>(service, *reply, confirm_path);
    co_return fail(std::move(refused.error()));
  }
  if (!reply->body) co_return fail(ErrorKind::Protocol, texts::invalid_reply, reply->body_failure);
  // Any JSON value, read by the same bounded reader as every account reply.
  auto value = formats::parse_json_tree(*reply->body);
  if (!value) co_return fail(ErrorKind::Protocol, texts::invalid_reply, value.error().user_text);
  // A readable success reply that does not confirm the link counts as a refusal, whereas a missing
  // or unparsable body above is a protocol error.
  if (!binding_confirmed(*value)) co_return fail(ErrorKind::Refused, texts::binding_unconfirmed);
  co_return Status{};
}

// Linking needs a signed-in account throughout: the start request carries its access token, and
// the identity is compared around each token fetch, here and again in confirm_binding_code after
// the browser returns.
awaitable<Status> google_binding_steps(const AccountService& service, platform::UrlOpener& opener,
                                       const AccountIdentity& identity) {
  if (auto same = ensure_same_account(service, identity); !same) co_return same;
  auto token = co_await ensure_access_token(service);
  if (!token) co_return fail(std::move(token.error()));
  if (auto same = ensure_same_account(service, identity); !same) co_return same;

  const std::optional<std::string> bearer = std::move(*token);
  auto attempt = co_await run_browser_attempt(service, opener, bearer, true);
  if (!attempt) co_return fail(std::move(attempt.error()));
  net::TcpSocket& browser = attempt->callback.connection;
  switch (attempt->callback.outcome.kind) {
    case Kind::IdentityConflict:
      co_await answer_browser(browser, binding_conflict_page);
      co_return fail(ErrorKind::Refused, texts::google_identity_conflict);
    case Kind::ReauthenticationRequired:
      co_await answer_browser(browser, reauthentication_page);
      co_return fail(ErrorKind::Refused, texts::reauthentication_required);
    case Kind::Cancelled:
      co_await answer_browser(browser, binding_cancelled_page);
      co_return fail(ErrorKind::Closed, texts::binding_cancelled);
    case Kind::BindingCode:
      break;
    default:
      co_await answer_browser(browser, binding_failed);
      co_return fail(ErrorKind::Refused, texts::google_binding_failed);
  }
  // A failed confirmation closes the browser's connection without a page.
  auto confirmed = co_await confirm_binding_code(service, identity, attempt->secrets, attempt->callback.outcome.text);
  if (!confirmed) co_return confirmed;
  // Sent only after the service has confirmed the link, so the page never announces a link that
  // was refused.
  co_await answer_browser(browser, binding_complete);
  co_return Status{};
}

}  // namespace

std::string google_start_body(std::string_view state, std::string_view code_challenge, std::string_view loopback_uri,
                              std::optional<std::string_view> intent) {
  // ordered_json keeps insertion order, so the members are written as state, code_challenge,
  // loopback_uri and then, if given, intent.
  nlohmann::ordered_json body = {{"state", state}, {"code_challenge", code_challenge}, {"loopback_uri", loopback_uri}};
  if (intent) body["intent"] = *intent;
  // Compact output with non-ASCII text left unescaped. Invalid UTF-8 becomes the replacement
  // character, where the default handler would throw.
  return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The service is taken by value so that the steps, which hold it by reference, have a copy living
// as long as this coroutine. The opener is only referenced: the caller must keep it alive until
// the result is in.
awaitable<Result<Profile>> sign_in_with_google(AccountService service, platform::UrlOpener& opener,
                                               CancelSignal cancel) {
  if (cancel_requested(cancel)) co_return fail(ErrorKind::Closed, texts::sign_in_cancelled);
  auto outcome = co_await race_cancellation(cancel, google_sign_in_steps(service, opener));
  // An empty outcome means the cancellation won. A sign-in that failed by itself is a filled
  // outcome holding an error, and is returned without signing out.
  if (outcome) co_return std::move(*outcome);
  // Whatever the abandoned attempt had adopted is revoked again.
  (void)co_await sign_out(service);
  co_return fail(ErrorKind::Closed, texts::sign_in_cancelled);
}

awaitable<Result<Profile>> bind_google_account(AccountService service, platform::UrlOpener& opener,
                                               CancelSignal cancel) {
  if (cancel_requested(cancel)) co_return fail(ErrorKind::Closed, texts::binding_cancelled);
  // Read once, before anything suspends; all later account checks compare with this identity, so
  // switching accounts midway ends the linking.
  auto identity = signed_in_identity(service);
  if (!identity) co_return fail(std::move(identity.error()));
  auto linked = co_await race_cancellation(cancel, google_binding_steps(service, opener, *identity));
  // Two layers: the outer one is empty on cancellation, the inner Status carries the failure of
  // the steps. Unlike sign-in, nothing is signed out here, because the session existed before the
  // attempt.
  if (!linked) co_return fail(ErrorKind::Closed, texts::binding_cancelled);
  if (!*linked) co_return fail(std::move(linked->error()));
  // Runs outside the race, so a cancel arriving after the service has confirmed the link no longer
  // turns the result into a cancellation.
  co_return co_await confirm_google_binding(service, *identity, true);
}

}  // namespace kelvra::app::account
