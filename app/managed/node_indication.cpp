#include "app/managed/node_indication.h"

#include "app/managed/managed_run_context.h"

namespace kelvra::app::managed {

std::optional<std::string> node_in_use_for(const account::AccountService& service, providers::ProviderKind kind,
                                           std::string_view mode) {
  const auto now = service.now();
  return service.with_state([&](account::AccountState& state) -> std::optional<std::string> {
    if (!state.profile || state.sign_out_incomplete) return std::nullopt;
    const auto& user = state.profile->user.id;
    const auto generation = state.session_generation;
    if (auto run = state.nodes.managed_run.lock()) {
      if (run->generation == generation && run->user_id == user && run->provider == kind && run->mode == mode &&
          run->live_uses > 0 && !run->connection_failed) {
        if (auto permit = run->resolved_node_lock.try_acquire(); permit.holds() && run->resolved_node) {
          return run->resolved_node->node_id;
        }
      }
    }
    const auto& in_use = state.nodes.node_in_use;
    if (in_use && in_use->generation == generation && in_use->user_id == user && in_use->provider == kind &&
        in_use->mode == mode && std::chrono::duration_cast<std::chrono::seconds>(now - in_use->chosen_at).count() < 60) {
      return in_use->node.node_id;
    }
    return std::nullopt;
  });
}

int node_index(const std::optional<std::string>& node_id) {
  if (node_id == shanghai_node_id) return 1;
  if (node_id == singapore_node_id) return 2;
  return 0;
}

}  // namespace kelvra::app::managed
