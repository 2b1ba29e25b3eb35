#pragma once

#include <string>
#include <string_view>

#include "audio-routing/cable_definition.h"
#include "audio-routing/cable_loading.h"
#include "base/result.h"
#include "driver-setup/driver_package.h"
#include "platform/linux/pulse_client.h"

namespace kelvra::driver_setup {

inline constexpr std::string_view unhealthy_cable_text =
    "Existing VB-CABLE device is not healthy; check Device Manager or restart Windows. No driver was replaced.";

// The speak cable's definition, read from the bytes the package check
// verified.
Result<CableDefinition> vb_cable_definition(const VerifiedPackage& package);

// Loads the speak cable described by the package's definition (load_cable).
// True when a restart is needed, which a sound server never asks for.
Result<bool> install_vb_cable(const VerifiedPackage& package, const platform::PulseClient& server);

}  // namespace kelvra::driver_setup
