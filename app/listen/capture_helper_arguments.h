#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/listen/listen_source.h"
#include "base/result.h"

namespace kelvra::app::listen {

// The capture program's arguments for the system or one application:
// "--target", "system" or "pid:<pid>", "--exclude-pids", own pid, and for
// an application "--expected-exe", exe, "--expected-start", start time. An
// application without a start time, or one not running, fails with
// "Windows process identity is missing; refresh the list".
Result<std::vector<std::string>> capture_helper_arguments(const ListenSource& source, std::uint32_t own_pid);

}  // namespace kelvra::app::listen
