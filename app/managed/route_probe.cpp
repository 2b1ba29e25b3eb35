#include "app/managed/route_probe.h"

#include <memory>

#include "app/account/account_queries.h"
#include "app/managed/account_checks.h"
#include "app/managed/managed_texts.h"
#include "app/managed/delay.h"
#include "app/managed/node_discovery.h"
#include "base/select.h"

namespace kelvra::app::managed {

boost::asio::awaitable<Status> probe_route_nodes(account::AccountService service, providers::ProviderKind kind,
                                                 std::string mode) {
  auto identity = account::signed_in_identity(service);
  if (!identity) co_return fail(std::move(identity.error()));

  auto run = make_managed_run(*identity, mode, store::NodePreference::Auto, kind);
  auto node = co_await discover_translation_node(service, *run);
  if (auto same = account::ensure_same_account(service, *identity); !same) co_return fail(std::move(same.error()));

  const auto now = service.now();
  const bool recorded = service.with_state([&](account::AccountState& state) {
    if (!is_signed_in_as(state, *identity)) return false;
    if (node) {
      state.nodes.node_in_use = account::NodeInUse{identity->user_id, *node, now, mode, identity->generation, kind};
    } else {
      state.nodes.node_in_use.reset();
    }
    return true;
  });
  if (!recorded) co_return fail(ErrorKind::Refused, texts::account_state_changed);
  if (!node) co_return fail(std::move(node.error()));
  co_return Status{};
}

boost::asio::awaitable<Status> probe_route_with_timeout(account::AccountService service,
                                                        providers::ProviderKind kind, std::string mode,
                                                        std::chrono::milliseconds limit) {
  auto outcome = co_await select(probe_route_nodes(std::move(service), kind, std::move(mode)), delay(limit));
  if (outcome.index() == 1) co_return fail(ErrorKind::Timeout, texts::route_probe_timed_out);
  co_return std::move(std::get<0>(outcome));
}

}  // namespace kelvra::app::managed
