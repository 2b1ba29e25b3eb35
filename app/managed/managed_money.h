#pragma once

// Which managed price applies to a service and whether the wallet covers a
// reserve window at that price. Amounts are millionths of the currency;
// products are taken in 128-bit arithmetic so no input can overflow them.
// Pure; any thread.

#include <cstdint>
#include <optional>

#include "app/account/account_records.h"
#include "providers/provider_kind.h"

namespace kelvra::app::managed {

using Int128 = __int128;

// The profile's usable managed price of the service: Doubao and Qwen only,
// billed per minute, in the wallet's currency, positive, a whole
// thousandth of a dollar in USD, and consistent with its yuan price and
// exchange rate when it carries them. Points into `profile`.
const account::Price* model_price_for(const account::Profile& profile, providers::ProviderKind kind);

// The reserve window's accepted range, in milliseconds.
inline constexpr std::int64_t min_reserve_window_ms = 1'000;
inline constexpr std::int64_t max_reserve_window_ms = 600'000;

// ceil(price × window ÷ 60,000) for a positive price.
Int128 reserve_cost(std::int64_t micro_per_minute, std::int64_t window_ms);

// min(balance, available + min(reserved, session_reserved)), each amount
// raised to 0 first: reserved money counts up to the session's share, and
// the total never exceeds the balance.
std::int64_t spendable_micro(const account::Profile& profile);

// Whether a start may go ahead, or why not.
enum class StartReadiness : std::uint8_t {
  NoProfile,   // not signed in
  NoPrice,     // no usable price, a service other than Doubao and Qwen, or a reserve window out of range
  LowBalance,  // funds below the reserve
  NoKey,       // personal keys without a key for the service
  Ready,
};

StartReadiness start_readiness(const std::optional<account::Profile>& profile, bool personal,
                               providers::ProviderKind kind, bool key_present);

}  // namespace kelvra::app::managed
