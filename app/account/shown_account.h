#pragma once

#include <string>

namespace kelvra::app::account {

// The account as the account card last showed it: the facts behind the
// window's `signed_in`, `account_user_id`, `balance_insufficient` and
// `recharge_url`.
// Written only by the card's view (managed::apply_account_to_window,
// apply_pricing_to_window and show_recharge_url); the start, the venue, the
// guide and the account ticks read it here. UI thread only.
struct ShownAccount {
  bool signed_in = false;
  std::string user_id;               // empty while signed out
  bool balance_insufficient = false;  // the funds miss the priced service's reserve window
  std::string recharge_url;           // offered for copying when no browser opened it; empty: none
};

}  // namespace kelvra::app::account
