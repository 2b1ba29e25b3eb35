#pragma once

// Finds the translation node of a managed run: the account service's node
// list (cached per account for up to 60 s, kept as a fallback for 600 s),
// a probe of each listed node (results cached for 30 s), and the choice
// among them, remembered in the run for good.

#include <boost/asio/awaitable.hpp>

#include "app/account/account_service.h"
#include "app/managed/managed_run_context.h"
#include "base/result.h"
#include "net/http_client.h"

namespace kelvra::app::managed {

// Largest node-list body read.
inline constexpr std::size_t node_list_body_limit = 16'384;

// A 2xx node-list reply as a usable list: the body within the limit, a
// ServiceNodes record of version 1 with at most 2 nodes, a TTL of at most
// 300 s, every node on its official origin and no node id twice.
Result<account::ServiceNodes> read_node_list_reply(const net::HttpReply& reply);

// The run's node, discovering it on first use. Runs on the caller's
// single-threaded runtime, its probes as tasks beside it. Discoveries of
// the whole process run one at a time (the account state's node lock); a
// caller that abandons the call releases both locks and cancels its probes.
// Every failure is one user text; nothing is remembered of a failure.
boost::asio::awaitable<Result<account::ServiceNode>> discover_translation_node(const account::AccountService& service,
                                                                     ManagedRunContext& run);

}  // namespace kelvra::app::managed
