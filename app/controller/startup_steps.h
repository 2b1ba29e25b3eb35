#pragma once

#include <string>
#include <vector>

#include "app/controller/main_program.h"

// The main routine's start-up, phase by phase, in the order run_kelvra
// calls them. UI thread (the process's main thread).
namespace kelvra::app::controller {

// Reads the settings, detects the cables and applies the routes, reads the
// stored keys (with a user key gate, later: follow_user_key) and writes the "KELVRA_UI", "KELVRA_DEVICES" and
// "KELVRA_HELPER" lines.
ProcessStart read_process_start(std::vector<std::string> arguments, const StartupParts& parts);

// Creates both playback queues, the session commands and the speak monitor,
// and starts the virtual-microphone and output followers.
AudioObjects start_audio_objects(const store::Settings& settings, const audio_routing::AudioRouting& routing);

// Creates the window (a failure ends the program with "window"), writes
// its first group and loads the session history into it; then the second
// group.
void open_program_window(MainProgram& program);

// Builds the device selection: microphone choices, listen sources, output
// rows; starts the microphone follower and the listen-source control, and
// shows the pickers.
void select_devices(MainProgram& program);

// The shared state cells of the handlers, the account service and the
// personal keys, with what the window shows of them.
void build_session_state(MainProgram& program);

// Starts the session thread (a failure ends the program), shows the idle
// state, writes the "KELVRA_WINDOW" and "KELVRA_ENGINE" lines and prepares
// the sign-in.
void start_session(MainProgram& program);

// What a meeting or venue run is given for the managed service; none
// without an account service.
std::shared_ptr<session::SessionAccess> account_session_access(const MainProgram& program);

// Ends the program at once with "KELVRA_FATAL " + `message` on standard
// error and exit status 1.
[[noreturn]] void fatal(std::string_view message);
}  // namespace kelvra::app::controller
