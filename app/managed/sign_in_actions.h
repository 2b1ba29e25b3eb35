#pragma once

// The window's sign-in and account-linking actions. Each runs its flow on
// a worker and applies the result on the UI thread only while no sign-out
// happened since it was accepted; a sign-in that completes after a
// sign-out or a cancel is signed out again at once. Linking results are
// dropped once a newer linking action or a cancel moved link_generation.

#include <memory>
#include <string>

#include "api/main_window.h"
#include "app/managed/account_window_tasks.h"

namespace kelvra::app::managed {

// Fetches which sign-in methods the service offers now.
void prepare_sign_in(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window);

// The phone number and the code are as the user typed them.
void send_sign_in_code(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window,
                       const std::string& country_code, const std::string& number);
void verify_sign_in_code(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window, const std::string& code);
void sign_in_with_browser(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window);
// Leaves the pending flags set until the cancelled task reports back.
void cancel_sign_in(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window);

void open_phone_link(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window);
void send_link_code(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window,
                    const std::string& country_code, const std::string& number);
void confirm_phone_link(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window, const std::string& code);
void link_google_account(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window);
void cancel_account_link(const std::shared_ptr<AccountWindow>& account, api::MainWindow& window);

}  // namespace kelvra::app::managed
