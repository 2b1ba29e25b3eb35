#include "app/managed/managed_run_context.h"

#include "base/uuid.h"

namespace kelvra::app::managed {

std::optional<std::string_view> preference_node_id(store::NodePreference preference) {
  switch (preference) {
    case store::NodePreference::Shanghai: return shanghai_node_id;
    case store::NodePreference::Singapore: return singapore_node_id;
    case store::NodePreference::Auto: break;
  }
  return std::nullopt;
}
std::shared_ptr<ManagedRunContext> make_managed_run(const account::AccountIdentity& identity, std::string mode,
                                                    store::NodePreference preference, providers::ProviderKind provider) {
  auto run = std::make_shared<ManagedRunContext>();
  run->user_id = identity.user_id;
  run->generation = identity.generation;
  run->run_id = new_uuid_v4().to_string();
  run->mode = std::move(mode);
  run->node_preference = preference;
  run->provider = provider;
  return run;
}

}  // namespace kelvra::app::managed
