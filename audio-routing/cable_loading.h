#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "audio-routing/cable_definition.h"
#include "platform/linux/pulse_client.h"

namespace kelvra::driver_setup {

// "<step>: PulseAudio error <code>" for a failed server request.
std::string pulse_step_error(std::string_view step, const Error& error);

// Loads a cable on the sound server: a null sink, then a remap source on
// that sink's monitor, both carrying the cable's hardware id, under the
// cable's names or, where a device has one already, "<name>.2" and on. A cable with
// that id that exists already is left alone (success when it has its
// capture end, else `unhealthy_text`). On a failure the modules this call
// loaded are unloaded again, newest first. The check and the loads run
// under a lock file in the user's runtime folder that every maker of the
// cable in any process takes (Timeout when another holds it for 15 s).
// Always false: a sound server never asks for a restart.
Result<bool> load_cable(const CableDefinition& cable, const platform::PulseClient& server,
                        std::string_view unhealthy_text);

}  // namespace kelvra::driver_setup
