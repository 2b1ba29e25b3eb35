/*
 * Signs in with an SMS code in two calls: one asks for the code, the other trades it for tokens,
 * adopts them as the session and loads the profile. Each request is raced against the caller's
 * cancel signal. Adopting the tokens is not raced, so the signal is looked at once more
 * afterwards.
 */
#include "app/account/signin/sms_sign_in.h"

#include "app/account/account_requests.h"
#include "app/account/profile_fetch.h"
#include "app/account/sign_in_texts.h"
#include "app/account/sign_out.h"
#include "app/account/signin/account_post.h"
#include "app/account/token_upkeep.h"

namespace kelvra::app::account {
namespace {

using boost::asio::awaitable;

constexpr std::string_view send_path = "/v1/auth/sms/send";
constexpr std::string_view verify_path = "/v1/auth/sms/verify";

template <class Record>
awaitable<Result<Record>> post_and_read(const AccountService& service, std::string_view path, std::string body) {
  // The empty optional makes the post go out without an access token, as no session is needed yet.
  const std::optional<std::string> no_token;
  auto reply = co_await post_account_json(service, path, std::move(body), no_token);
  if (!reply) co_return fail(std::move(reply.error()));
  co_return read_account_reply<Record>(service, *reply, path);
}

Failure<Error> cancelled() { return fail(ErrorKind::Closed, texts::sign_in_cancelled); }

}  // namespace

awaitable<Result<SmsSendResponse>> send_sms_code(AccountService service, std::string phone, CancelSignal cancel) {
  if (cancel_requested(cancel)) co_return cancelled();
  std::string body = json_text_object({{"phone", phone}});
  // Reading the reply is part of the raced work. An empty outer value means cancelled; otherwise
  // the inner Result, good or failed, is passed on as it is.
  auto sent = co_await race_cancellation(cancel, post_and_read<SmsSendResponse>(service, send_path, std::move(body)));
  if (!sent) co_return cancelled();
  co_return std::move(*sent);
}

awaitable<Result<Profile>> verify_sms_code(AccountService service, std::string challenge_id, std::string code,
                                           CancelSignal cancel) {
  if (cancel_requested(cancel)) co_return cancelled();
  std::string body = json_text_object({{"challenge_id", challenge_id}, {"code", code}});
  auto tokens =
      co_await race_cancellation(cancel, post_and_read<TokenResponse>(service, verify_path, std::move(body)));
  if (!tokens) co_return cancelled();
  if (!*tokens) co_return fail(std::move(tokens->error()));

  if (auto adopted = co_await adopt_sign_in_tokens(service, std::move(**tokens)); !adopted) {
    co_return fail(std::move(adopted.error()));
  }
  // By now the session is stored, so returning alone would leave the user signed in after
  // cancelling.
  if (cancel_requested(cancel)) {
    (void)co_await sign_out(service);
    co_return cancelled();
  }
  co_return co_await refresh_profile(service);
}

}  // namespace kelvra::app::account
