#pragma once

#include <cubeb/cubeb.h>

#include <vector>

#include "audio/controlled_stream.h"
#include "base/result.h"

namespace kelvra::audio {

class CubebApi;
struct ControllerState;

// A library context left behind on a sound server that stopped answering,
// with the streams it had. Any call into the library would block until
// libpulse gives up after 30 s, and the library's pulse backend does not
// survive that, so nothing here is released while the server is silent:
// only once it answers again or is gone.
struct AbandonedContext {
  cubeb* context = nullptr;
  std::vector<LibraryStream> streams;
};

// For the callback state of a library stream that the library may still
// use (its context is stuck in a call): kept as long as the process.
void keep_until_exit(LibraryStream library_stream);

// A context that a call outlived its deadline on is given up like one on a
// silent server: its streams report Error, and it is released on its own
// call thread once the library lets go (see release below).
void retire_stuck_context(ControllerState& state);

// Creates a library context named "Kelvra" with the backend asked for.
// Fails with "cubeb context: " + error name.
Result<cubeb*> create_library_context(CubebApi& api, const char* backend);

// Asks the watch, when there is one, whether the server still answers.
// Lost: the context is dropped. Silent: every open stream reports Error and
// the context is abandoned, without a call into the library; fails with
// "cubeb enumerate: Error". Answering: contexts abandoned earlier are
// released. Bounded by the watch's answer deadline.
Status check_library_server(ControllerState& state);

// Between jobs: while contexts are abandoned, asks the watch and releases
// them once the server answers again (their streams leave the server then,
// not with the next job); a question still unanswered costs nothing.
void retire_abandoned_contexts(ControllerState& state);

// Before a job uses the library: checks the server as above, then creates a
// missing context again with the backend the controller started with, so a
// server that exits and returns is used again without restarting the
// program. Fails with "cubeb context: " + error name while no server of that
// backend answers (a library that falls back to another backend counts as
// none).
Status ensure_library_context(ControllerState& state);

// Releases the library side of every open stream (each reports Error unless
// already final, and stays in the table for its close job), the watch, the
// context and the contexts abandoned earlier.
void drop_library_context(ControllerState& state);

// The end of the control thread: closes every stream and releases the
// library, except on a silent server, whose library state is kept
// unreleased until the process ends.
void close_library(ControllerState& state);

}  // namespace kelvra::audio
