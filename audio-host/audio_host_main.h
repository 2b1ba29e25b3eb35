#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "audio-host/host_command.h"
#include "base/environment.h"
#include "base/result.h"
#include "platform/process_list.h"

namespace kelvra::audio_host {

// What the program takes from its surroundings; main builds the real ones.
struct HostServices {
  const platform::ProcessList& processes;
  const Environment& environment;
  int output_fd;  // standard output: the PCM, or the --list array
  // Set, never cleared, by the stop handler that install_stop_handler puts
  // in place (only once a capture is about to start).
  std::atomic<bool>& stop_requested;
  std::function<Status(std::atomic<bool>&)> install_stop_handler;
};

// --list: the processes that play through the sound server, as the JSON
// array of process rows on `output_fd`.
Status list_capturable_processes(const HostServices& services);

// A whole capture run: the checks, opening the streams, the format line,
// streaming until a stop condition, and teardown. A failure comes back after
// everything has been released, so no PCM follows its error line.
Status run_capture(const CaptureCommand& command, const HostServices& services);

Status run_command(const HostCommand& command, const HostServices& services);

// The program: returns the exit code, 0, or 1 after the error line.
int audio_host_main(const std::vector<std::string>& arguments, const HostServices& services);

}  // namespace kelvra::audio_host
