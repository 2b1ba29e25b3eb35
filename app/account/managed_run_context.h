#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "app/account/service_node.h"
#include "app/store/settings.h"
#include "base/async_lock.h"
#include "providers/provider_kind.h"

namespace kelvra::app::account {

// One managed-service run as node discovery and the relay connection see
// it. Shared by reference counting between its creator, the relay
// providers of the run and the discoveries working on it; any thread.
struct ManagedRunContext {
  std::string user_id;
  std::uint64_t generation = 0;
  std::string run_id;  // random version-4 UUID, lower case
  std::string mode;    // "meeting" or "venue"
  store::NodePreference node_preference = store::NodePreference::Auto;
  providers::ProviderKind provider = providers::ProviderKind::DoubaoAst;

  // Relay providers of a registered run that are not closed; 0 for
  // contexts that are no registered run.
  std::atomic<std::uint64_t> live_uses = 0;
  // Set once, never cleared, by a failed relay connection of the run.
  std::atomic<bool> connection_failed = false;
  // Written by discovery only, while it holds resolved_node_lock.
  std::atomic<bool> legacy_node = false;

  // Held by a discovery for its whole call; resolved_node is read and
  // written only while it is held.
  AsyncLock resolved_node_lock;
  std::optional<account::ServiceNode> resolved_node;
};

}  // namespace kelvra::app::account
