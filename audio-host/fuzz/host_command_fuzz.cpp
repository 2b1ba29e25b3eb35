/*
 * Feeds arbitrary bytes to the command-line parser and traps when an accepted capture command
 * breaks a rule of its fields, such as a zero pid or an empty executable. A refused command line
 * is a normal outcome.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio-host/host_command.h"

// The input is the argument vector, arguments separated by NUL bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      // A moved-from string has an unspecified value, so it is cleared before the next argument is
      // collected.
      arguments.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  // The last argument has no separator after it. "a", NUL, "b" gives two arguments, "a", NUL gives
  // "a" and an empty one, and empty input gives none.
  if (size > 0) arguments.push_back(std::move(current));
  auto command = kelvra::audio_host::parse_arguments(arguments);
  if (command) {
    if (const auto* capture = std::get_if<kelvra::audio_host::CaptureCommand>(&*command)) {
      if (capture->excluded_pid == 0) __builtin_trap();
      if (const auto* process = std::get_if<kelvra::audio_host::ProcessTarget>(&capture->target)) {
        if (process->pid == 0 || process->expected_start == 0 || process->expected_exe.empty()) __builtin_trap();
      }
      if (const auto* stream = std::get_if<kelvra::audio_host::StreamTarget>(&capture->target)) {
        if (stream->sink_input == UINT32_MAX || stream->expected_exe.empty()) __builtin_trap();
      }
    }
  }
  return 0;
}
