#pragma once

#include <span>
#include <string>

#include "app/store/shared_settings.h"

namespace kelvra::app::controller {

// True when one command-line argument is exactly "--hifi-setup".
bool has_hifi_setup_flag(std::span<const std::string> arguments);

// Store the colour scheme, or that onboarding is done, in the shared
// settings and save them whole; a failed save is logged and the value stays
// set in memory.
void save_dark_mode(store::SharedSettings& settings, bool dark);
void complete_onboarding(store::SharedSettings& settings);

}  // namespace kelvra::app::controller
