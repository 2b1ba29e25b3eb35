#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file_descriptor.h"
#include "base/result.h"

namespace kelvra::platform {

// A started child process whose standard output and error come to us
// through pipes. The caller owns the read ends and must wait for the child.
struct PipedChild {
  int pid = 0;
  std::unique_ptr<FileDescriptor> standard_output;
  std::unique_ptr<FileDescriptor> standard_error;
};

// Starts `program` with `arguments` after the program name: no shell, this
// process's environment, standard input shared, standard output and error
// piped; no other descriptor of this process reaches the child. Fails with
// "<context>: <system text> (<errno>)".
Result<PipedChild> spawn_piped_child(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                     std::string_view context);

// Starts `program` (looked up on PATH when it has no slash) with `arguments`:
// no shell, standard handles shared, no other descriptor of this process
// reaches the child, nor this program's own switches (own_environment.h):
// the child gets the environment the user started this program with.
// The child's process id; the caller must wait for it. A
// failure reads "<context>: <system text> (<errno>)" with the bare error
// number as its detail.
Result<int> spawn_child(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                        std::string_view context);

// A child that ran to its end: its wait status and what it wrote to its
// standard error (the last 64 KiB of it).
struct FinishedChild {
  int wait_status = 0;
  std::string standard_error;
};

// Starts `program` as spawn_child does, but with its standard error piped:
// what it writes there still reaches this process's standard error as it
// comes, and is kept. Standard output is shared. Waits for the child without
// a limit. Fails with Refused (spawn_child's text and detail) when the child
// cannot be started, and with Io and the system's text when reading or
// waiting fails.
Result<FinishedChild> run_child_keeping_errors(const std::filesystem::path& program,
                                               const std::vector<std::string>& arguments, std::string_view context);

// Waits for the child without a limit; its wait status, or the system's text.
Result<int> wait_child(int pid);

// "exit code: N" for a normal end, "signal: N" for a child ended by a signal.
std::string exit_status_text(int wait_status);

// Without waiting: none while the child runs, its wait status once it has
// ended (it is reaped then), or the system's text.
Result<std::optional<int>> poll_child_exit(int pid);

// Kills the child (an error there is ignored) and waits for it; its wait
// status, or the system's text when the wait fails.
Result<int> kill_and_wait_child(int pid);

}  // namespace kelvra::platform
