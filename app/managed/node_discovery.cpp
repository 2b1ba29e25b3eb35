#include "app/managed/node_discovery.h"

#include <charconv>
#include <memory>
#include <vector>

#include <boost/asio/this_coro.hpp>
#include <fmt/format.h>

#include "app/account/account_queries.h"
#include "app/account/account_texts.h"
#include "app/account/service_address.h"
#include "app/account/service_node.h"
#include "app/account/token_upkeep.h"
#include "app/managed/account_checks.h"
#include "app/managed/managed_texts.h"
#include "app/managed/node_probe.h"
#include "app/managed/node_rules.h"
#include "base/log.h"
#include "base/task.h"
#include "base/unicode_text.h"

namespace kelvra::app::managed {
namespace {

using account::AccountIdentity;
using account::AccountService;
using account::AccountState;
using account::ServiceNodes;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t node_list_fresh_limit_s = 60;
constexpr std::int64_t node_list_fallback_limit_s = 600;
constexpr std::int64_t probe_cache_limit_s = 30;

std::int64_t whole_seconds_since(Clock::time_point then, Clock::time_point now) {
  return std::chrono::duration_cast<std::chrono::seconds>(now - then).count();
}

std::int64_t whole_ms_since(Clock::time_point then, Clock::time_point now) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now - then).count();
}

std::optional<std::uint64_t> declared_length(const net::HttpReply& reply) {
  auto text = reply.header("Content-Length");
  if (!text) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

ServiceNodes fallback_reply(const AccountService& service, bool legacy_account) {
  ServiceNodes reply;
  reply.api_version = 1;
  reply.ttl_seconds = 0;
  reply.preferred_node = std::string(singapore_node_id);
  reply.reason = legacy_account ? "legacy_account_node" : "discovery_unavailable";
  reply.nodes.push_back(
      {std::string(singapore_node_id), account::origin_serialization(account::url_origin(service.base_url()))});
  return reply;
}

bool is_fallback_status(unsigned status) {
  switch (status) {
    case 404: case 429: case 500: case 502: case 503: case 504: return true;
    default: return false;
  }
}

boost::asio::awaitable<void> run_probe(std::shared_ptr<std::vector<account::NodeProbeResult>> results, NodeProbeRequest request,
                                       net::HttpClient client) {
  auto result = co_await probe_translation_node(std::move(request), std::move(client));
  if (result) results->push_back(std::move(*result));
}

// Aborts the probe tasks still running when the discovery ends early.
struct AbortProbesOnExit {
  std::vector<TaskHandle<void>>& probes;
  ~AbortProbesOnExit() {
    for (auto& probe : probes) probe.abort();
  }
};

Result<boost::urls::url> probe_address(const boost::urls::url& origin, bool legacy, std::string_view provider,
                                       std::string_view mode) {
  boost::urls::url address = origin;
  if (legacy) {
    address.set_path("/health/ready");
  } else {
    address.set_path("/v1/node-probe");
    address.params().append({"provider", provider});
    address.params().append({"mode", mode});
  }
  return address;
}

}  // namespace

Result<ServiceNodes> read_node_list_reply(const net::HttpReply& reply) {
  if (auto length = declared_length(reply); length && *length > node_list_body_limit) {
    return fail(ErrorKind::Protocol, texts::node_reply_too_large);
  }
  if (!reply.body) {
    if (reply.body_too_large) return fail(ErrorKind::Protocol, texts::node_reply_too_large);
    return fail(ErrorKind::Network, texts::node_reply_incomplete, reply.body_failure);
  }
  if (reply.body->size() > node_list_body_limit) return fail(ErrorKind::Protocol, texts::node_reply_too_large);
  auto nodes = account::read_account_record<ServiceNodes>(*reply.body);
  if (!nodes) return fail(ErrorKind::Protocol, texts::node_reply_invalid, nodes.error().user_text);
  if (nodes->api_version != 1 || nodes->nodes.size() > 2 || nodes->ttl_seconds > 300) {
    return fail(ErrorKind::Protocol, texts::node_protocol_incompatible);
  }
  for (const auto& node : nodes->nodes) {
    if (auto valid = validate_node_url(node); !valid) return fail(std::move(valid.error()));
  }
  if (nodes->nodes.size() == 2 && nodes->nodes[0].node_id == nodes->nodes[1].node_id) {
    return fail(ErrorKind::Protocol, texts::node_reply_duplicated);
  }
  return nodes;
}

boost::asio::awaitable<Result<account::ServiceNode>> discover_translation_node(const AccountService& service,
                                                                     ManagedRunContext& run) {
  const auto started = service.now();
  const AccountIdentity identity{run.user_id, run.generation};
  if (auto same = ensure_same_account(service, identity); !same) co_return fail(std::move(same.error()));

  auto run_permit = co_await run.resolved_node_lock.acquire();
  if (run.connection_failed) co_return fail(ErrorKind::Closed, texts::run_connection_failed);
  if (run.resolved_node) co_return *run.resolved_node;

  const AsyncLock discovery_lock = service.with_state([](AccountState& state) { return state.node_lock; });
  auto discovery_permit = co_await discovery_lock.acquire();
  if (auto same = ensure_same_account(service, identity); !same) co_return fail(std::move(same.error()));

  const std::string provider(providers::provider_service_name(run.provider));

  // Step 9: the account's node list, when it is this run's and fresh.
  auto cached = service.with_state([](AccountState& state) { return state.nodes.service_nodes; });
  if (cached && !(cached->generation == run.generation && cached->provider == provider && cached->mode == run.mode)) {
    cached.reset();
  }
  std::optional<ServiceNodes> list;
  if (cached && whole_seconds_since(cached->fetched_at, service.now()) <
                    std::min(cached->reply.ttl_seconds, node_list_fresh_limit_s)) {
    list = cached->reply;
  }

  if (!list) {
    auto token = co_await account::ensure_access_token(service);
    if (!token) co_return fail(std::move(token.error()));
    auto url = account::account_endpoint(service.base_url(), "/v1/service-nodes");
    if (!url) co_return fail(ErrorKind::InvalidInput, account::texts::service_address_invalid);
    url->params().append({"provider", provider});
    url->params().append({"mode", run.mode});

    net::HttpRequest request;
    request.url = std::string(url->buffer());
    request.headers = {{"Authorization", "Bearer " + *token}};
    request.time_limit = service.context().timings.node_list_request;
    request.body_limit = node_list_body_limit;
    auto reply = co_await service.http().send(std::move(request));
    if (auto same = ensure_same_account(service, identity); !same) co_return fail(std::move(same.error()));

    const unsigned status = reply ? reply->status : 0;
    if (reply && status >= 200 && status <= 299) {
      auto nodes = read_node_list_reply(*reply);
      if (!nodes) co_return fail(std::move(nodes.error()));
      if (auto same = ensure_same_account(service, identity); !same) co_return fail(std::move(same.error()));
      const auto now = service.now();
      service.with_state([&](AccountState& state) {
        state.nodes.service_nodes = account::ServiceNodesCache{provider, run.mode, *nodes, now, run.generation};
      });
      list = std::move(*nodes);
    } else if (reply && (status == 401 || status == 403)) {
      co_return fail(ErrorKind::Refused, texts::node_authorization_expired);
    } else if (!reply || is_fallback_status(status)) {
      run.legacy_node = status == 404;
      if (cached && status != 404 &&
          whole_seconds_since(cached->fetched_at, service.now()) < node_list_fallback_limit_s) {
        list = cached->reply;
      } else {
        list = fallback_reply(service, status == 404);
      }
    } else {
      co_return fail(ErrorKind::Refused, texts::node_discovery_refused, fmt::format("status {}", status));
    }
  }

  // Step 13: probe results of the same account, provider and mode.
  auto probes = service.with_state([](AccountState& state) { return state.nodes.probes; });
  if (probes && probes->generation == run.generation && probes->user_id == run.user_id &&
      probes->provider == provider && probes->mode == run.mode &&
      (probes->all_nodes || run.node_preference != store::NodePreference::Auto) &&
      whole_seconds_since(probes->probed_at, service.now()) < probe_cache_limit_s) {
    auto candidates = retain_usable_nodes(probes->results, list->nodes,
                                          [](const account::NodeProbeResult& result) -> const account::ServiceNode& { return result.node; });
    auto chosen = choose_translation_node(std::move(candidates), list->preferred_node, run.node_preference);
    if (chosen) {
      if (auto same = ensure_same_account(service, identity); !same) co_return fail(std::move(same.error()));
      log::failure("KELVRA_START phase=node cached=true elapsed_ms={}", whole_ms_since(started, service.now()));
      run.resolved_node = *chosen;
      co_return std::move(*chosen);
    }
  }

  // Steps 14-15: probe the listed nodes together.
  const auto wanted = preference_node_id(run.node_preference);
  const auto service_origin = account::url_origin(service.base_url());
  auto executor = co_await boost::asio::this_coro::executor;
  auto results = std::make_shared<std::vector<account::NodeProbeResult>>();
  std::vector<TaskHandle<void>> probe_tasks;
  AbortProbesOnExit abort_on_exit{probe_tasks};
  for (const auto& node : list->nodes) {
    if (wanted && node.node_id != *wanted) continue;
    auto origin = validate_node_url(node);
    if (!origin) co_return fail(std::move(origin.error()));
    const bool legacy = run.legacy_node && node.node_id == singapore_node_id &&
                        account::url_origin(*origin) == service_origin;
    auto address = probe_address(*origin, legacy, provider, run.mode);
    if (!address) co_return fail(ErrorKind::InvalidInput, texts::node_probe_address_invalid);
    NodeProbeRequest request{std::string(address->buffer()), node, provider, run.mode, legacy,
                             service.context().timings.node_probe_request};
    probe_tasks.push_back(spawn_task<void>(executor, run_probe(results, std::move(request), service.http())));
  }
  for (auto& task : probe_tasks) co_await task.wait();

  if (auto same = ensure_same_account(service, identity); !same) co_return fail(std::move(same.error()));
  auto chosen = choose_translation_node(*results, list->preferred_node, run.node_preference);
  if (!chosen) co_return fail(std::move(chosen.error()));

  const auto now = service.now();
  service.with_state([&](AccountState& state) {
    state.nodes.probes = account::NodeProbeCache{run.user_id, *results, now, run.mode, run.generation,
                                        run.node_preference == store::NodePreference::Auto, provider};
  });
  log::failure("KELVRA_START phase=node cached=false elapsed_ms={}", whole_ms_since(started, service.now()));
  log::status("KELVRA_NODE {} reason={}", chosen->node_id, quoted_literal(list->reason));

  if (run.node_preference == store::NodePreference::Auto && run.live_uses != 0) {
    service.with_state([&](AccountState& state) {
      if (is_signed_in_as(state, identity)) {
        state.nodes.node_in_use = account::NodeInUse{run.user_id, *chosen, now, run.mode, run.generation, run.provider};
      }
    });
  }
  run.resolved_node = *chosen;
  co_return std::move(*chosen);
}

}  // namespace kelvra::app::managed
