#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/account/account_records.h"
#include "app/account/service_node.h"
#include "providers/provider_kind.h"

namespace kelvra::app::account {

// Defined in account/managed_run_context.h; only the managed start looks
// inside.
struct ManagedRunContext;

// One measured node: the mean of its two probe round trips.
struct NodeProbeResult {
  ServiceNode node;
  std::chrono::nanoseconds latency{0};

  bool operator==(const NodeProbeResult&) const = default;
};

struct ServiceNodesCache {
  std::string provider;  // the provider's service name
  std::string mode;
  account::ServiceNodes reply;
  std::chrono::steady_clock::time_point fetched_at;
  std::uint64_t generation = 0;
};

struct NodeProbeCache {
  std::string user_id;
  std::vector<NodeProbeResult> results;
  std::chrono::steady_clock::time_point probed_at;
  std::string mode;
  std::uint64_t generation = 0;
  bool all_nodes = false;  // made with automatic choice, every node probed
  std::string provider;
};

// The node the account uses for one service and mode, shown by the window.
struct NodeInUse {
  std::string user_id;
  ServiceNode node;
  std::chrono::steady_clock::time_point chosen_at;
  std::string mode;
  std::uint64_t generation = 0;
  providers::ProviderKind provider = providers::ProviderKind::DoubaoAst;
};

// The translation-node items of the account state, emptied with it.
struct NodeRecords {
  std::optional<ServiceNodesCache> service_nodes;
  std::optional<NodeProbeCache> probes;
  std::optional<NodeInUse> node_in_use;
  // The run of the current managed start, so a second direction finds the
  // run of the first; keeps nothing alive.
  std::weak_ptr<ManagedRunContext> managed_run;
};

}  // namespace kelvra::app::account
