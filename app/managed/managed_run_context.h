#pragma once

#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/account/account_state.h"
#include "app/account/managed_run_context.h"
#include "app/store/settings.h"
#include "providers/provider_kind.h"

namespace kelvra::app::managed {

// The run record lives with the account's node records, which keep the
// current one (account/managed_run_context.h).
using ManagedRunContext = account::ManagedRunContext;

// A new run of the identity's account: a fresh run id, nothing resolved,
// no live uses.
std::shared_ptr<ManagedRunContext> make_managed_run(const account::AccountIdentity& identity, std::string mode,
                                                    store::NodePreference preference, providers::ProviderKind provider);

inline constexpr std::string_view shanghai_node_id = "cn-shanghai-1";
inline constexpr std::string_view singapore_node_id = "sg-1";

// The node a preference names; nothing for Auto.
std::optional<std::string_view> preference_node_id(store::NodePreference preference);

}  // namespace kelvra::app::managed
