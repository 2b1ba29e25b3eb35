/*
 * Gathers the process list, environment, standard output and stop flag into one services object,
 * and returns the result of audio_host_main as the exit code.
 */
#include <unistd.h>

#include <atomic>

#include "audio-host/audio_host_main.h"
#include "platform/linux/proc_process_list.h"
#include "platform/stop_signals.h"

int main(int argc, char** argv) {
  kelvra::platform::ignore_broken_pipe();
  // Static storage keeps the flag alive until the process ends.
  static std::atomic<bool> stop_requested{false};
  const kelvra::platform::ProcProcessList processes;
  const kelvra::audio_host::HostServices services{
      .processes = processes,
      .environment = kelvra::Environment::system(),
      .output_fd = STDOUT_FILENO,
      .stop_requested = stop_requested,
      .install_stop_handler = kelvra::platform::install_stop_handler,
  };
  return kelvra::audio_host::audio_host_main(std::vector<std::string>(argv + 1, argv + argc), services);
}
