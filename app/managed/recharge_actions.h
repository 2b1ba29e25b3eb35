#pragma once

// The top-up action: the signed-in user's recharge page, opened in the
// browser. A link opened once is reused for the same user until it
// expires; when the browser cannot be started the window offers the link
// for copying, and it is still kept for the next press.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "api/main_window.h"
#include "app/managed/account_window_tasks.h"

namespace kelvra::app::managed {

// Opens the link's recharge page (fragment removed, path set to the
// recharge page) and keeps the link in the cache, also when the browser
// failed.
void open_recharge_page(AccountWindow& account, api::MainWindow& window, account::RechargeLink link);

// The cached link when it belongs to `user_id` and has not expired at
// `now_unix_ms` (0 or less: never expires).
std::optional<account::RechargeLink> valid_recharge_link(WindowAccountState& state, std::string_view user_id,
                                                         std::uint64_t now_unix_ms);

// Polls the account, speeds up polling for a while, and opens the cached
// link or asks the service for a new one.
void open_recharge(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window);

// Part of the 1 s account card tick: the copyable link goes once the
// cache holds no link that is still valid.
void recharge_url_tick(AccountWindow& account, api::MainWindow& window);

}  // namespace kelvra::app::managed
