#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "api/main_window.h"
#include "app/account/account_records.h"
#include "app/account/shown_account.h"
#include "app/managed/account_window_tasks.h"
#include "app/store/credentials.h"
#include "providers/provider_kind.h"

namespace kelvra::app::managed {

// The account card and the price lines, written from an account snapshot
// (none: signed out), and what the account offers to start with. UI thread
// only.

// What the account card reads besides the snapshot: the access mode
// (personal keys or the managed service), the meeting service and the
// stored personal keys.
struct AccountViewInputs {
  bool personal = false;
  providers::ProviderKind service = providers::ProviderKind::DoubaoAst;
  store::Credentials keys;
  bool meeting_inputs_ready = false;  // a meeting direction has its input
  // The venue's service, and whether the venue page shows.
  providers::ProviderKind venue_service = providers::ProviderKind::DoubaoAst;
  bool venue_page = false;
};

// What the price lines are for: the venue page prices the venue's service,
// every other page the meeting's. The meeting's time left shows while a
// meeting direction has its input.
struct PricedServices {
  providers::ProviderKind meeting = providers::ProviderKind::DoubaoAst;
  providers::ProviderKind venue = providers::ProviderKind::DoubaoAst;
  bool venue_page = false;
  bool meeting_inputs_ready = false;
};

// Returns the start the account offers: "sign in" when signed out, no
// service, top up, set the key, or the ready label. `shown` keeps what the
// card shows.
[[nodiscard]] api::StartOffer apply_account_to_window(api::MainWindow& window, account::ShownAccount& shown,
                                                      const std::optional<account::Profile>& snapshot,
                                                      const AccountViewInputs& inputs);

// The price lines, both remaining-time estimates and `balance_insufficient`.
void apply_pricing_to_window(api::MainWindow& window, account::ShownAccount& shown,
                             const std::optional<account::Profile>& snapshot, const PricedServices& services);

// The seam through which the account tasks show an account, reading the
// inputs at each call and handing the start's offer to `offer_start`.
managed::AccountViewSeam account_view_seam(std::shared_ptr<account::ShownAccount> shown,
                                           std::function<AccountViewInputs()> read_inputs,
                                           std::function<void(api::MainWindow&, api::StartOffer)> offer_start);

// The recharge link to copy by hand; empty: none.
void show_recharge_url(api::MainWindow& window, account::ShownAccount& shown, std::string url);

// Doubao, Gemini, OpenAI and Qwen: whether a key is stored.
api::BoolList configured_key_flags(const store::Credentials& keys);

// How long the spendable funds last at `micro_per_minute`: "<0.1" for 1 to
// 5 seconds, else minutes with one decimal ("12.5"); empty for a price of
// zero or below.
std::string remaining_time_text(std::int64_t spendable_micro, std::int64_t micro_per_minute);

// A per-minute price: USD as "$" and whole thousandths, cut rather than
// rounded; any other currency as format_money writes it.
std::string price_amount_text(std::int64_t micro_per_minute, const std::string& currency);

}  // namespace kelvra::app::managed
