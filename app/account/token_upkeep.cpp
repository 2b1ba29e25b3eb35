/*
 * Hands out access tokens and renews them, with AccountState as the shared memory and refresh_lock
 * keeping refreshes and sign-ins one at a time. ensure_access_token looks in the cache, takes the
 * lock, settles unread or unsaved tokens, looks again and only then asks the server. A refresh and
 * a sign-in both end in store_refreshed_tokens, which changes memory first and the file second, so
 * a failed write can be repeated without another request.
 */
#include "app/account/token_upkeep.h"

#include <chrono>

#include "app/account/account_queries.h"
#include "app/account/account_requests.h"
#include "app/account/account_texts.h"
#include "app/account/service_address.h"
#include "base/log.h"

namespace kelvra::app::account {
namespace {

using boost::asio::awaitable;
using std::chrono::seconds;

constexpr std::string_view refresh_path = "/v1/auth/refresh";

// With a 1.5 s margin, rounded up to 2 s, a lifetime of 31 s gives now + 29 s and one of 1 s gives
// now, stale at once. The subtraction is guarded because unsigned 1 - 2 would wrap to a huge
// lifetime.
MonotonicTime expiry_after(MonotonicTime now, std::uint64_t lifetime_seconds, std::chrono::milliseconds margin) {
  const auto margin_seconds = static_cast<std::uint64_t>(std::chrono::ceil<seconds>(margin).count());
  const std::uint64_t usable = lifetime_seconds >= margin_seconds ? lifetime_seconds - margin_seconds : 0;
  const auto room = std::chrono::floor<seconds>(MonotonicTime::max() - now).count();
  // Compared before the cast and the addition, either of which could overflow with a huge
  // lifetime.
  if (room <= 0 || usable >= static_cast<std::uint64_t>(room)) return MonotonicTime::max();
  return now + seconds(static_cast<seconds::rep>(usable));
}

}  // namespace

Status store_refreshed_tokens(const AccountService& service, const TokenResponse& tokens) {
  const MonotonicTime now = service.now();
  const auto margin = service.context().timings.access_token_margin;
  service.with_state([&](AccountState& state) {
    state.access_token = tokens.access_token;
    state.access_token_expires_at = expiry_after(now, tokens.expires_in_seconds, margin);
    state.refresh_token = tokens.refresh_token;
    state.sign_out_incomplete = false;
    // Set before the write, so that after a failure the next ensure_access_token saves these
    // tokens first.
    state.tokens_unsaved = true;
    state.token_file_unread = false;
    // This refresh is finished; with its key, the next one would look like a repeat of it.
    state.refresh_idempotency_key.reset();
  });
  return store_session_tokens(service);
}

awaitable<Status> adopt_sign_in_tokens(const AccountService& service, TokenResponse tokens) {
  // Waits for a running refresh, which could otherwise store the old session's tokens over the new
  // ones.
  auto permit = co_await service.refresh_lock().acquire();
  service.with_state([](AccountState& state) {
    ++state.session_generation;
    state.profile.reset();
    state.kept_for_this_run = false;
  });
  Status stored = store_refreshed_tokens(service, tokens);
  if (stored || !service.keyring_unanswered()) co_return stored;
  // A refusal the user could not act on (the keyring does not answer, and
  // they went on without it): the session is kept for this run, and the
  // saved one stays as it is for the keyring's answer at a later start.
  log::status("KELVRA_ACCOUNT the keyring has not answered; the sign-in is kept for this run only: {}",
              stored.error().detail.empty() ? stored.error().user_text : stored.error().detail);
  // Clearing the unsaved mark and the remembered failure lets the access token be handed out
  // although the file was not written.
  service.with_state([](AccountState& state) {
    state.kept_for_this_run = true;
    state.tokens_unsaved = false;
    state.token_store_failure.reset();
  });
  co_return Status{};
}

awaitable<Result<std::string>> ensure_access_token(const AccountService& service) {
  if (auto token = cached_access_token(service)) co_return std::move(*token);

  auto permit = co_await service.refresh_lock().acquire();
  if (auto status = load_stored_session(service); !status) co_return fail(std::move(status.error()));
  if (service.with_state([](AccountState& state) { return state.sign_out_incomplete; })) {
    co_return fail(ErrorKind::Refused, texts::cannot_clear_session);
  }
  // A pair left unsaved goes to the file first; the unchanged check below would otherwise meet an
  // older token there.
  if (auto status = store_session_tokens(service); !status) co_return fail(std::move(status.error()));
  // Whoever refreshed while we waited has left a fresh token.
  if (auto token = cached_access_token(service)) co_return std::move(*token);

  auto refresh_token = service.with_state([](AccountState& state) { return state.refresh_token; });
  if (!refresh_token) co_return fail(ErrorKind::Refused, texts::sign_in_first);
  if (auto status = check_refresh_token_unchanged(service, *refresh_token); !status) {
    co_return fail(std::move(status.error()));
  }
  // A key left by a failed attempt is reused, as the server may have handled that request though
  // its reply was lost.
  const std::string key = service.with_state([](AccountState& state) {
    if (!state.refresh_idempotency_key) state.refresh_idempotency_key = new_idempotency_key();
    return *state.refresh_idempotency_key;
  });

  auto url = account_endpoint(service.base_url(), refresh_path);
  if (!url) co_return fail(std::move(url.error()));
  net::HttpRequest request =
      json_post(std::string(url->buffer()), refresh_token_body(*refresh_token), {{"Idempotency-Key", key}});
  auto reply = co_await send_account_request(service, std::move(request));
  if (!reply) co_return fail(std::move(reply.error()));
  auto tokens = read_account_reply<TokenResponse>(service, *reply, refresh_path);
  if (!tokens) co_return fail(std::move(tokens.error()));
  if (auto status = store_refreshed_tokens(service, *tokens); !status) co_return fail(std::move(status.error()));

  // Read without a freshness check: a lifetime within the margin is stale already, yet this caller
  // still gets its token.
  auto token = service.with_state([](AccountState& state) { return state.access_token; });
  if (!token) co_return fail(ErrorKind::Refused, texts::sign_in_failed);
  co_return std::move(*token);
}

}  // namespace kelvra::app::account
