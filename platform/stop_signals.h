#pragma once

#include <atomic>

#include "base/result.h"

namespace kelvra::platform {

// Makes the system's requests to stop the program (Ctrl+C, a termination
// request) set `stop_requested`, and nothing else; the program notices the
// flag at its next check, and a wait it is blocked in ends early. The flag
// must outlive the program's run. Fails with the context "console stop
// handler".
Status install_stop_handler(std::atomic<bool>& stop_requested);

// A write to a pipe whose reader has gone then fails with an error instead
// of ending the program.
void ignore_broken_pipe();

}  // namespace kelvra::platform
