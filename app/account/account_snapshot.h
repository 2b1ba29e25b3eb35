#pragma once

#include <functional>
#include <optional>

#include "app/account/account_records.h"

namespace kelvra::app::account {

// The signed-in account, or none; an empty function stands for no account
// service configured.
using AccountSnapshot = std::function<std::optional<account::Profile>()>;

}  // namespace kelvra::app::account
