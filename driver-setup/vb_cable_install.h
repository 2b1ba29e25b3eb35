#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "driver-setup/driver_package.h"
#include "platform/linux/pulse_client.h"

namespace kelvra::driver_setup {

inline constexpr std::string_view unhealthy_cable_text =
    "Existing VB-CABLE device is not healthy; check Device Manager or restart Windows. No driver was replaced.";

// "<step>: PulseAudio error <code>" for a failed server request.
std::string pulse_step_error(std::string_view step, const Error& error);

// Loads the speak cable described by the package's definition: a null sink,
// then a remap source on that sink's monitor. A cable that exists already
// is left alone (success when it has its capture end, else the unhealthy
// text). On a failure the modules this call loaded are unloaded again.
// True when a restart is needed, which a sound server never asks for.
Result<bool> install_vb_cable(const VerifiedPackage& package, const platform::PulseClient& server);

}  // namespace kelvra::driver_setup
