#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "audio-routing/cable_definition.h"
#include "platform/linux/file_lock.h"
#include "platform/linux/pulse_client.h"

namespace kelvra::driver_setup {

// "<step>: PulseAudio error <code>" for a failed server request.
std::string pulse_step_error(std::string_view step, const Error& error);

// Held by a maker of a cable while it checks and loads it: a lock file in
// the user's runtime folder that every maker of the cable in any process
// takes (the window, the keeper, the setup program). Without a usable
// runtime folder nothing is held, and only the process's own makers are
// kept apart.
class CableMaking {
 public:
  explicit CableMaking(std::unique_ptr<platform::FileLock> lock) : lock_(std::move(lock)) {}

 private:
  std::unique_ptr<platform::FileLock> lock_;
};

// Takes the making lock of `cable`, waiting for another maker to finish
// (Timeout when another holds it for 15 s). Blocks; any thread but one
// that holds it already.
Result<CableMaking> lock_cable_making(const CableDefinition& cable);

// Loads a cable on the sound server: a null sink, then a remap source on
// that sink's monitor, both carrying the cable's hardware id, under the
// cable's names or, where a device has one already, "<name>.2" and on. A cable with
// that id that exists already is left alone (success when it has its
// capture end, else `unhealthy_text`). On a failure the modules this call
// loaded are unloaded again, newest first. The check and the loads run
// under the cable's making lock (lock_cable_making), which this takes.
// Always false: a sound server never asks for a restart.
Result<bool> load_cable(const CableDefinition& cable, const platform::PulseClient& server,
                        std::string_view unhealthy_text);

// The same under the making lock that the caller took and holds, for a
// caller that checks more than the server's devices first.
Result<bool> load_cable(const CableMaking& making, const CableDefinition& cable, const platform::PulseClient& server,
                        std::string_view unhealthy_text);

}  // namespace kelvra::driver_setup
