/*
 * Runs sign-out as a fixed sequence in which a failed step returns before the next one starts. The
 * state is changed only after revocation, in two steps with the clearing of the stored session
 * between them.
 */
#include "app/account/sign_out.h"

#include "app/account/account_queries.h"
#include "app/account/account_requests.h"
#include "app/account/account_texts.h"
#include "app/account/service_address.h"

namespace kelvra::app::account {
namespace {

using boost::asio::awaitable;

// True once the service has confirmed that the token is revoked.
awaitable<bool> revoke(const AccountService& service, const std::string& refresh_token) {
  auto url = account_endpoint(service.base_url(), "/v1/auth/logout");
  if (!url) co_return false;
  net::HttpRequest request = json_post(std::string(url->buffer()), refresh_token_body(refresh_token),
                                       {{"Idempotency-Key", new_idempotency_key()}});
  auto reply = co_await send_account_request(service, std::move(request));
  // A 401 means the service no longer accepts the token, so nothing is left to revoke. No reply,
  // or another status, counts as unconfirmed.
  co_return reply && ((reply->status >= 200 && reply->status <= 299) || reply->status == 401);
}

}  // namespace

awaitable<Status> sign_out(const AccountService& service) {
  auto permit = co_await service.refresh_lock().acquire();
  if (auto status = load_stored_session(service); !status) co_return status;

  // The token is copied out, so the request below can be awaited outside with_state.
  auto refresh_token = service.with_state([](AccountState& state) { return state.refresh_token; });
  if (refresh_token && !co_await revoke(service, *refresh_token)) {
    co_return fail(ErrorKind::Network, texts::revocation_unconfirmed);
  }

  // The refresh token stays in place, so that after a failed clearing a retry can still revoke it.
  service.with_state([](AccountState& state) {
    state.access_token.reset();
    state.access_token_expires_at.reset();
    state.sign_out_incomplete = true;
  });
  // A failure remembered from another token-file operation is answered
  // with its own text.
  if (auto status = clear_stored_session(service); !status) co_return status;
  service.with_state([](AccountState& state) {
    // Read before the reset overwrites it; generation 4 becomes 5, so work begun under 4 can tell
    // that the session has changed.
    const std::uint64_t generation = state.session_generation;
    state = reset_account_state();
    state.session_generation = generation + 1;
  });
  co_return Status{};
}

}  // namespace kelvra::app::account
