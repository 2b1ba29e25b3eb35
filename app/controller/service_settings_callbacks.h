#pragma once

#include <memory>

#include "api/main_window.h"
#include "app/controller/interface_language.h"
#include "app/controller/service_choice_handlers.h"
#include "app/managed/account_window_tasks.h"

namespace kelvra::app::controller {

// Installs the handlers of service, billing mode, personal keys, workspace,
// node, the account's web pages and the interface language on the window's
// callbacks. Each holds the window weakly and acts only on its UI thread
// while it lives; `normalize_workspace_id` needs no window at all.
void install_service_settings_callbacks(const std::shared_ptr<api::MainWindow>& window, ServiceChoiceState service,
                                        std::shared_ptr<managed::AccountWindow> account,
                                        InterfaceLanguageInputs language);

}  // namespace kelvra::app::controller
