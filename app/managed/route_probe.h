#pragma once

// The node check of the route settings: resolves a node for the signed-in
// account exactly as a session would (automatic choice, a throw-away run),
// records it as the account's node in use, and so warms the account's
// node-list and probe caches for the next start.

#include <chrono>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "app/account/account_service.h"
#include "providers/provider_kind.h"

namespace kelvra::app::managed {

inline constexpr std::chrono::milliseconds route_probe_limit{12'000};

// Records the discovered node in use, or empties it when discovery failed
// for the same account. Fails with discovery's text, the account texts,
// or "账户状态已变化，请重试" when the account is no longer the signed-in
// user once the outcome is in.
boost::asio::awaitable<Status> probe_route_nodes(account::AccountService service, providers::ProviderKind kind,
                                                 std::string mode);

// probe_route_nodes abandoned after `limit` with "线路探测超时"; a probe
// that finishes first keeps its outcome. An abandoned probe leaves the
// node in use as it was.
boost::asio::awaitable<Status> probe_route_with_timeout(account::AccountService service,
                                                        providers::ProviderKind kind, std::string mode,
                                                        std::chrono::milliseconds limit = route_probe_limit);

}  // namespace kelvra::app::managed
