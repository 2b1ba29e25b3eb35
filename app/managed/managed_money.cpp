/*
 * Decides whether a translation start can go ahead and, on managed access, whether the wallet
 * covers it. A start is judged in stages: the profile must exist, the service must have a managed
 * price, and then either a personal key settles it or the price, reserve window and funds are
 * checked in turn. Nothing is stored, and a returned price points into the caller's profile.
 */
#include "app/managed/managed_money.h"

#include <algorithm>

namespace kelvra::app::managed {
namespace {

bool has_managed_price(providers::ProviderKind kind) {
  return kind == providers::ProviderKind::DoubaoAst || kind == providers::ProviderKind::QwenLiveTranslate;
}

// A dollar price derived from a yuan price must be that price converted
// at the rate, rounded half up (to whole thousandths for "-usd3" prices).
bool matches_yuan_price(const account::Price& price) {
  // Both optionals are read unchecked, and the rate is a divisor, so the caller must first have
  // found them present and positive.
  const Int128 yuan = *price.cny_micro_per_minute_per_stream;
  const Int128 rate = *price.usd_cny_rate_micro;
  const Int128 dollars = price.micro_per_minute_per_stream;
  const bool thousandths = price.version.size() >= 5 && price.version.ends_with("-usd3");
  // With yuan 1,000,000 and rate 7,200,000 this gives 139 thousandths, so 139,000; the unrounded
  // form below gives 138,889.
  if (thousandths) return dollars == ((yuan * 1'000 + rate / 2) / rate) * 1'000;
  return dollars == (yuan * 1'000'000 + rate / 2) / rate;
}

}  // namespace

const account::Price* model_price_for(const account::Profile& profile, providers::ProviderKind kind) {
  if (!has_managed_price(kind)) return nullptr;
  auto found = profile.model_prices.find(kind == providers::ProviderKind::DoubaoAst ? "doubao" : "qwen");
  if (found == profile.model_prices.end()) return nullptr;
  const account::Price& price = found->second;
  if (profile.billing_unit != "per_minute" || price.version.empty()) return nullptr;
  if (price.currency != profile.wallet.currency || price.micro_per_minute_per_stream <= 0) return nullptr;
  const bool dollars = price.currency == "USD";
  if (dollars && price.micro_per_minute_per_stream % 1'000 != 0) return nullptr;
  if (price.cny_micro_per_minute_per_stream) {
    if (!dollars || *price.cny_micro_per_minute_per_stream <= 0) return nullptr;
    if (!price.usd_cny_rate_micro || *price.usd_cny_rate_micro <= 0) return nullptr;
    if (!price.fx_version || price.fx_version->empty()) return nullptr;
    if (!matches_yuan_price(price)) return nullptr;
  } else if (price.usd_cny_rate_micro) {
    // A rate without a yuan price to convert makes the price unusable.
    return nullptr;
  }
  return &price;
}

Int128 reserve_cost(std::int64_t micro_per_minute, std::int64_t window_ms) {
  // Adding 59,999 rounds any fraction up: 139,000 a minute over 1,000 ms costs 2,317, not 2,316.
  return (Int128(micro_per_minute) * window_ms + 59'999) / 60'000;
}

std::int64_t spendable_micro(const account::Profile& profile) {
  const auto positive = [](std::int64_t amount) { return std::max<std::int64_t>(amount, 0); };
  const Int128 balance = positive(profile.wallet.balance_micro);
  // With balance 100, available 60, reserved 40 and a session share of 25, 85 is spendable.
  const Int128 reserved = std::min(positive(profile.wallet.reserved_micro), positive(profile.session_reserved_micro));
  const Int128 usable = Int128(positive(profile.wallet.available_micro)) + reserved;
  return static_cast<std::int64_t>(std::min(balance, usable));
}

StartReadiness start_readiness(const std::optional<account::Profile>& profile, bool personal,
                               providers::ProviderKind kind, bool key_present) {
  if (!profile) return StartReadiness::NoProfile;
  if (!has_managed_price(kind)) return StartReadiness::NoPrice;
  // Personal keys skip the price, window and wallet checks, but still need a profile and a priced
  // service.
  if (personal) return key_present ? StartReadiness::Ready : StartReadiness::NoKey;
  const account::Price* price = model_price_for(*profile, kind);
  if (!price) return StartReadiness::NoPrice;
  const std::int64_t window = profile->reserve_window_ms;
  if (window < min_reserve_window_ms || window > max_reserve_window_ms) return StartReadiness::NoPrice;
  return spendable_micro(*profile) >= reserve_cost(price->micro_per_minute_per_stream, window)
             ? StartReadiness::Ready
             : StartReadiness::LowBalance;
}

}  // namespace kelvra::app::managed
