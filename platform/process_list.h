#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"

namespace kelvra::platform {

struct ProcessEntry {
  std::uint32_t pid = 0;
  std::uint32_t parent_pid = 0;  // 0 when the process has none we can see
};

// Tells whether one particular process has ended. It refers to the process
// itself, not to its id, so an id the system hands out again after the
// process ended is never mistaken for it.
class ProcessWatch {
 public:
  virtual ~ProcessWatch() = default;
  // True once the process has ended, and also when that can no longer be
  // asked. Never blocks; any thread.
  virtual bool has_exited() const = 0;
};

// One running process as the capture program sees it. Owns its watch.
struct ProcessIdentity {
  std::string exe;               // full path of the executable; invalid UTF-8 became U+FFFD
  std::uint64_t start_time = 0;  // platform's own unit; on Linux clock ticks since boot
  std::unique_ptr<ProcessWatch> watch;
};

// The processes of this system. Calls may come from any thread; none keeps
// state between calls.
class ProcessList {
 public:
  virtual ~ProcessList() = default;

  // Every process with its parent, from one pass over the system's list.
  // Fails with the context "process snapshot".
  virtual Result<std::vector<ProcessEntry>> snapshot() const = 0;

  // The identity of process `pid`, with a watch opened before anything was
  // read, so the values belong to the watched process unless the watch
  // already reports it ended. Fails with the context "open process",
  // "process executable" or "process identity".
  virtual Result<ProcessIdentity> read_identity(std::uint32_t pid) const = 0;

  // The process's ids in every pid namespace it belongs to, from this
  // program's to the innermost one, where a sandboxed program sees itself
  // (and reports that id to the sound server): one id outside a sandbox.
  // Fails with the context "process status".
  virtual Result<std::vector<std::uint32_t>> namespace_pids(std::uint32_t pid) const = 0;

  virtual std::uint32_t current_pid() const = 0;
};

}  // namespace kelvra::platform
