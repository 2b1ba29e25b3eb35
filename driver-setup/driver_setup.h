#pragma once

#include <span>

#include "base/result.h"

namespace kelvra::driver_setup {

// The program's exit codes; the caller reads nothing else. "Restart
// needed" is 3: a Linux exit status keeps only the low 8 bits, so the 3010
// of the other platform's installers would reach a parent as 194.
enum DriverSetupExit : int { Done = 0, Failed = 1, RestartRequired = 3 };

// Success carries whether a restart must finish the job.
// `arguments`: the command line, the program's own path first; nothing
// else, or the login entry's option (restore_cables_at_login).
Result<bool> run_driver_setup(std::span<char* const> arguments);

// Runs the setup and ends the process with its exit code, writing one
// "KELVRA_DRIVER_SETUP <message>" line to standard error on failure. Never
// returns; threads the audio layer started are left to end with the process.
[[noreturn]] void driver_setup_main(int argc, char** argv);

}  // namespace kelvra::driver_setup
