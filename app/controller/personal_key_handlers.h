#pragma once

#include <string>

#include "api/main_window.h"
#include "app/controller/service_choice_handlers.h"

namespace kelvra::app::controller {

// Stores (or, for empty text, removes) the personal key of one service.
// The key is used for the rest of the run even when it cannot be saved;
// `key_save_state` tells 1 saved, 2 this run only, 3 store unreadable or not
// read yet (the keyring is asked or locked; the notice says which), and
// 0 for an index that names no service. The key itself is never logged.
void save_personal_key(api::MainWindow& window, const ServiceChoiceState& state, int service,
                       const std::string& key);

}  // namespace kelvra::app::controller
