/*
 * Fetches the user's profile, checks that this client fits the service and stores the profile in
 * the shared AccountState. Fetches run one at a time under profile_lock: each notes the session,
 * sends the request, reads and checks the reply, and stores it only if the session is still the
 * same. That comparison is needed because the state mutex is not held while a request is out, so a
 * sign-out can happen meanwhile. The public fetch functions all go through fetch_profile and
 * differ in whether a recent profile will do and which account they expect.
 */
#include "app/account/profile_fetch.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "app/account/account_queries.h"
#include "app/account/account_requests.h"
#include "app/account/semantic_version.h"
#include "app/account/service_address.h"
#include "app/account/sign_in_texts.h"
#include "app/account/token_upkeep.h"
#include "base/log.h"

namespace kelvra::app::account {
namespace {

using boost::asio::awaitable;

constexpr std::string_view profile_path = "/v1/me";

// Built anew for each attempt, because the access token is part of the headers.
Result<net::HttpRequest> profile_request(const AccountService& service, const std::string& access_token) {
  auto url = account_endpoint(service.base_url(), profile_path);
  if (!url) return fail(std::move(url.error()));
  net::HttpRequest request;
  request.url = std::string(url->buffer());
  request.headers = {{"x-kelvra-runtime-protocol", "1"}, {"Authorization", "Bearer " + access_token}};
  return request;
}

// The stored profile while this session stored it less than 2 s ago.
std::optional<Profile> recent_profile(const AccountService& service) {
  const MonotonicTime now = service.now();
  return service.with_state([&](AccountState& state) -> std::optional<Profile> {
    // A profile stored under an earlier generation is not reused. The clock was read before the
    // mutex was taken, so a store in between can carry a later time; that counts as not recent
    // instead of giving a negative age.
    if (state.sign_out_incomplete || !state.profile || !state.profile_fetched ||
        state.profile_fetched->generation != state.session_generation || now < state.profile_fetched->at) {
      return std::nullopt;
    }
    // The cast drops fractions: 1.9 s becomes 1 and is accepted, 2.0 s becomes 2 and is refused.
    if (std::chrono::duration_cast<std::chrono::seconds>(now - state.profile_fetched->at).count() > 1) {
      return std::nullopt;
    }
    return state.profile;
  });
}

// The session as it stood before the request, for comparison once the reply is in.
struct Start {
  std::uint64_t generation = 0;
  std::optional<std::string> user_id;
};

// Sends the request, and once more with a fresh token after a 401.
awaitable<Result<net::HttpReply>> request_profile(const AccountService& service) {
  auto token = co_await ensure_access_token(service);
  if (!token) co_return fail(std::move(token.error()));
  auto request = profile_request(service, *token);
  if (!request) co_return fail(std::move(request.error()));
  auto reply = co_await send_account_request_once(service, std::move(*request));
  if (!reply || reply->status != 401) co_return reply;

  // Must come before the next ensure_access_token, which could otherwise answer with the token
  // just rejected.
  discard_access_token(service, *token);
  log::failure("KELVRA_AUTH access_rejected retry=refresh path={}", profile_path);
  auto fresh = co_await ensure_access_token(service);
  if (!fresh) co_return fail(std::move(fresh.error()));
  auto retry = profile_request(service, *fresh);
  if (!retry) co_return fail(std::move(retry.error()));
  // A second 401 goes back to the caller as it is, so this cannot loop.
  co_return co_await send_account_request_once(service, std::move(*retry));
}

}  // namespace

// An unreadable minimum is the service's failure (Protocol), an unreadable own version this
// program's (Internal). The API version must match exactly, while the client version may equal the
// minimum: with a minimum of 1.5.0, 1.5.0 passes and 1.4.9 does not.
Status check_client_version(const Profile& profile) {
  const auto minimum = parse_semantic_version(profile.minimum_client_version);
  if (!minimum) return fail(ErrorKind::Protocol, texts::service_version_invalid);
  const auto own = parse_semantic_version(client_version);
  if (!own) return fail(ErrorKind::Internal, texts::client_version_invalid);
  if (profile.api_version != accepted_api_version || compare_versions(*own, *minimum) < 0) {
    return fail(ErrorKind::NotSupported, texts::client_incompatible);
  }
  return {};
}

awaitable<Result<Profile>> fetch_profile(const AccountService& service, std::optional<AccountIdentity> expected,
                                         bool allow_recent) {
  // Held until the coroutine ends. A caller with allow_recent that waited here can then take the
  // profile the previous holder has just stored, without a request of its own.
  auto permit = co_await service.profile_lock().acquire();
  if (allow_recent) {
    if (auto profile = recent_profile(service)) co_return std::move(*profile);
  }
  // Generation and user id are read in one locked step, so they belong to the same session.
  const Start start = service.with_state([](AccountState& state) {
    return Start{state.session_generation,
                 state.profile ? std::optional<std::string>(state.profile->user.id) : std::nullopt};
  });

  auto reply = co_await request_profile(service);
  if (!reply) co_return fail(std::move(reply.error()));
  auto profile = read_account_reply<Profile>(service, *reply, profile_path);
  if (!profile) co_return profile;
  // Checked before the store, so a profile this client cannot work with never replaces the stored
  // one.
  if (auto status = check_client_version(*profile); !status) co_return fail(std::move(status.error()));

  const MonotonicTime now = service.now();
  // Comparison and store share one hold of the mutex, so no sign-out can slip in between. If the
  // fetch began at generation 4 and a sign-out made it 5, the reply is dropped.
  auto stored = service.with_state([&](AccountState& state) -> Status {
    if (state.session_generation != start.generation) return fail(ErrorKind::Refused, texts::session_changed);
    // Both the user in the reply and the one stored at the start must be the expected one. With no
    // profile at the start, user_id is empty and equals no string, so that is refused too.
    if (expected && (expected->generation != state.session_generation || profile->user.id != expected->user_id ||
                     start.user_id != expected->user_id)) {
      return fail(ErrorKind::Refused, texts::binding_account_switched);
    }
    state.profile = *profile;
    state.profile_fetched = AccountState::ProfileFetched{start.generation, now};
    return {};
  });
  if (!stored) co_return fail(std::move(stored.error()));
  co_return profile;
}

// Named arguments: GCC 12 may destroy a temporary argument of a coroutine
// called inside co_await twice.
awaitable<Result<Profile>> refresh_profile(const AccountService& service) {
  const std::optional<AccountIdentity> anyone;
  co_return co_await fetch_profile(service, anyone, false);
}

awaitable<Result<Profile>> fetch_recent_profile(const AccountService& service) {
  const std::optional<AccountIdentity> anyone;
  co_return co_await fetch_profile(service, anyone, true);
}

// Asks for a new fetch, since a recent profile may predate the binding. The profile is already
// stored when the login methods are examined, so a missing "google" fails the call but leaves the
// new profile in the state. Without require_google, the matching identity is enough.
awaitable<Result<Profile>> confirm_google_binding(const AccountService& service, AccountIdentity expected,
                                                  bool require_google) {
  const std::optional<AccountIdentity> identity = std::move(expected);
  auto profile = co_await fetch_profile(service, identity, false);
  if (!profile) co_return profile;
  const auto& methods = profile->user.login_methods;
  if (require_google && std::find(methods.begin(), methods.end(), "google") == methods.end()) {
    co_return fail(ErrorKind::Refused, texts::google_binding_not_effective);
  }
  co_return profile;
}

}  // namespace kelvra::app::account
