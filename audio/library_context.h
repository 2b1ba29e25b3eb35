#pragma once

#include <cubeb/cubeb.h>

#include "base/result.h"

namespace kelvra::audio {

class CubebApi;
struct ControllerState;

// Creates a library context named "Kelvra" with the backend asked for.
// Fails with "cubeb context: " + error name.
Result<cubeb*> create_library_context(CubebApi& api, const char* backend);

// Before a job uses the library: a context whose sound server went away
// (the watch has lost it) is dropped, and a missing one is created again
// with the backend the controller started with, so a server that exits and
// returns is used again without restarting the program. Fails with
// "cubeb context: " + error name while no server of that backend answers
// (a library that falls back to another backend counts as none).
Status ensure_library_context(ControllerState& state);

// Releases the library side of every open stream (each reports Error unless
// already final, and stays in the table for its close job), the watch and
// the context.
void drop_library_context(ControllerState& state);

}  // namespace kelvra::audio
