#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "api/main_window.h"
#include "app/managed/managed_money.h"

namespace kelvra::app::managed {

// The notice of a start the account refuses; empty for Ready.
std::string_view start_refusal_notice(StartReadiness readiness);

// What the window offers for a refused start, for the meeting and the
// venue alike: the sign-in dialog, the account page with a sync, or the
// personal key editor, its workspace field starting from the shown
// `workspace_id`. Either action may be empty. UI thread.
void offer_start_remedy(api::MainWindow& window, StartReadiness readiness, const std::string& workspace_id,
                        const std::function<void()>& prepare_sign_in, const std::function<void()>& sync_account);

}  // namespace kelvra::app::managed
