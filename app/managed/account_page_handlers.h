#pragma once

#include <memory>

#include "api/main_window.h"
#include "app/managed/account_window_tasks.h"

namespace kelvra::app::managed {

// Web pages of the account service, opened in the user's browser. UI
// thread only.

// The API-key guide, at the section of `service` (Doubao and Qwen have
// one), in the interface language.
void open_api_key_guide(const managed::AccountWindow& account, api::MainWindow& window, int service);

// Opens the cached top-up link again when it is still the signed-in user's;
// otherwise forgets it and starts a new top-up.
void reopen_recharge_page(const std::shared_ptr<managed::AccountWindow>& account, api::MainWindow& window);

// The usage page of the account service, or of the built-in one when no
// usable service address is configured.
void open_usage_page(const managed::AccountWindow& account, api::MainWindow& window);

}  // namespace kelvra::app::managed
