/*
 * Asks the account service which sign-in methods it offers, and builds the link to the recharge
 * page. For the link, the service is first asked for an intent tied to the current session. An
 * intent counts only if the user is still the one seen at the start, and the plain page is offered
 * only when nobody is signed in. Both kinds of address pass recharge_page_url before they are
 * returned.
 */
#include "app/account/signin/sign_in_capabilities.h"

#include "app/account/account_queries.h"
#include "app/account/account_requests.h"
#include "app/account/recharge_page_url.h"
#include "app/account/service_address.h"
#include "app/account/sign_in_texts.h"
#include "app/account/token_upkeep.h"

namespace kelvra::app::account {
namespace {

using boost::asio::awaitable;

constexpr std::string_view capabilities_path = "/v1/auth/capabilities";
constexpr std::string_view intent_path = "/v1/auth/recharge-intent";
constexpr std::string_view recharge_path = "/account/recharge";

// An empty text stands for nobody signed in, so that state can be compared like any other user id.
std::string snapshot_user_id(const AccountService& service) {
  auto profile = account_snapshot(service);
  return profile ? profile->user.id : std::string();
}

awaitable<Result<RechargeIntent>> request_intent(const AccountService& service) {
  auto token = co_await ensure_access_token(service);
  if (!token) co_return fail(std::move(token.error()));
  auto url = account_endpoint(service.base_url(), intent_path);
  if (!url) co_return fail(std::move(url.error()));
  net::HttpRequest request;
  request.method = boost::beast::http::verb::post;
  request.url = std::string(url->buffer());
  request.headers = {{"Authorization", "Bearer " + *token}};
  auto reply = co_await send_account_request_once(service, std::move(request));
  if (!reply) co_return fail(std::move(reply.error()));
  co_return read_account_reply<RechargeIntent>(service, *reply, intent_path);
}

}  // namespace

awaitable<Result<AuthCapabilities>> fetch_sign_in_capabilities(AccountService service) {
  auto url = account_endpoint(service.base_url(), capabilities_path);
  if (!url) co_return fail(std::move(url.error()));
  net::HttpRequest request;
  request.url = std::string(url->buffer());
  auto reply = co_await send_account_request_once(service, std::move(request));
  if (!reply) co_return fail(std::move(reply.error()));
  co_return read_account_reply<AuthCapabilities>(service, *reply, capabilities_path);
}

awaitable<Result<RechargeLink>> create_recharge_link(AccountService service) {
  // Address and user are noted before the first suspension, so the later checks compare against
  // the start of the call.
  const boost::urls::url base_url = service.base_url();
  const std::string user_id = snapshot_user_id(service);

  auto intent = co_await request_intent(service);
  if (intent) {
    // A sign-in or sign-out during the request also counts as a switch, since the empty id differs
    // from any real one.
    if (snapshot_user_id(service) != user_id) co_return fail(ErrorKind::Refused, texts::recharge_account_switched);
    auto checked = recharge_page_url(intent->url, base_url, !user_id.empty());
    if (!checked) co_return fail(std::move(checked.error()));
    co_return RechargeLink{std::move(*checked), user_id, intent->expires_at_ms};
  }

  // Signed in now: the failure stands. Signed out: the plain page will do.
  if (account_snapshot(service)) co_return fail(std::move(intent.error()));
  auto page = account_endpoint(base_url, recharge_path);
  if (!page) co_return fail(ErrorKind::InvalidInput, texts::service_page_address_invalid);
  auto checked = recharge_page_url(page->buffer(), base_url, false);
  if (!checked) co_return fail(std::move(checked.error()));
  // Expiry 0 marks the plain page, which has no intent that could run out.
  co_return RechargeLink{std::move(*checked), user_id, 0};
}

}  // namespace kelvra::app::account
