/*
 * Sends the two requests that link a phone number, both through one shared helper that notes who
 * is signed in, gets an access token and posts the JSON body. The noted identity travels back with
 * the reply, so the verify step can hand it to the final profile read. Cancellation matters only
 * until the reply is in.
 */
#include "app/account/signin/phone_binding.h"

#include "app/account/account_queries.h"
#include "app/account/account_requests.h"
#include "app/account/profile_fetch.h"
#include "app/account/sign_in_texts.h"
#include "app/account/signin/account_post.h"
#include "app/account/token_upkeep.h"

namespace kelvra::app::account {
namespace {

using boost::asio::awaitable;

constexpr std::string_view send_path = "/v1/auth/bind/sms/send";
constexpr std::string_view verify_path = "/v1/auth/bind/sms/verify";

struct BindingReply {
  AccountIdentity identity;
  net::HttpReply reply;
};

// The preparation and the raced sending both operations share.
awaitable<Result<BindingReply>> send_binding_request(const AccountService& service, std::string_view path,
                                                     std::string body, const CancelSignal& cancel) {
  // The identity is read before the token because getting a token can suspend, and the account may
  // change meanwhile. Comparing afterwards keeps one account's request from going out with another
  // account's token.
  if (cancel_requested(cancel)) co_return fail(ErrorKind::Closed, texts::binding_cancelled);
  auto identity = signed_in_identity(service);
  if (!identity) co_return fail(std::move(identity.error()));
  auto token = co_await ensure_access_token(service);
  if (!token) co_return fail(std::move(token.error()));
  // A sign-out or another sign-in during the token refresh.
  if (auto same = ensure_same_account(service, *identity); !same) co_return fail(std::move(same.error()));

  const std::optional<std::string> bearer = std::move(*token);
  auto reply = co_await race_cancellation(cancel, post_account_json(service, path, std::move(body), bearer));
  // Two layers: an empty outer value means the cancellation won the race, while the inner Result
  // carries the request's own failure.
  if (!reply) co_return fail(ErrorKind::Closed, texts::binding_cancelled);
  if (!*reply) co_return fail(std::move(reply->error()));
  co_return BindingReply{std::move(*identity), std::move(**reply)};
}

}  // namespace

awaitable<Result<SmsSendResponse>> send_bind_sms_code(AccountService service, std::string phone, CancelSignal cancel) {
  std::string body = json_text_object({{"phone", phone}});
  auto sent = co_await send_binding_request(service, send_path, std::move(body), cancel);
  if (!sent) co_return fail(std::move(sent.error()));
  co_return read_account_reply<SmsSendResponse>(service, sent->reply, send_path);
}

awaitable<Result<Profile>> verify_bind_sms_code(AccountService service, std::string challenge_id, std::string code,
                                                CancelSignal cancel) {
  std::string body = json_text_object({{"challenge_id", challenge_id}, {"code", code}});
  auto sent = co_await send_binding_request(service, verify_path, std::move(body), cancel);
  if (!sent) co_return fail(std::move(sent.error()));
  auto bound = read_account_reply<BoundResponse>(service, sent->reply, verify_path);
  if (!bound) co_return fail(std::move(bound.error()));
  // The reply was read without error but says the number was not linked, so no profile is fetched.
  if (!bound->bound) co_return fail(ErrorKind::Refused, texts::phone_binding_unconfirmed);
  // Not raced against `cancel`: the link already exists at the service, and the profile is read
  // for the identity noted at the start.
  co_return co_await confirm_google_binding(service, sent->identity, false);
}

}  // namespace kelvra::app::account
