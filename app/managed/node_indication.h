#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/account/account_service.h"
#include "providers/provider_kind.h"

namespace kelvra::app::managed {

// The node the signed-in account uses for a service and mode: the current
// managed run's node while that run is live and unfailed (never waiting
// for a discovery that holds it), else the node in use recorded less than
// 60 whole seconds ago. Nothing while signed out or signing out.
std::optional<std::string> node_in_use_for(const account::AccountService& service, providers::ProviderKind kind,
                                           std::string_view mode);

// The window's node index: 1 for "cn-shanghai-1", 2 for "sg-1", else 0.
int node_index(const std::optional<std::string>& node_id);

}  // namespace kelvra::app::managed
