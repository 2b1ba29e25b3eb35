#pragma once

#include <string>

#include "api/main_window.h"
#include "app/controller/service_choice_handlers.h"

namespace kelvra::app::controller {

// Stores (or, for empty text, removes) the personal key of one service.
// The key is used for the rest of the run even when it cannot be saved.
// Returns how the save ended, which `key_save_state` shows too (the notice
// says why the store is unavailable: the keyring is asked or locked). The key
// itself is never logged.
api::KeySaveState save_personal_key(api::MainWindow& window, const ServiceChoiceState& state, int service,
                                    const std::string& key);

}  // namespace kelvra::app::controller
