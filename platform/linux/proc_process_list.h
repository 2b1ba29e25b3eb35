#pragma once

#include "platform/process_list.h"

namespace kelvra::platform {

// The process list read from /proc. Identities watch their process through a
// pidfd (Linux 5.3 and later). Processes of other users whose executable
// link cannot be read fail with the context "process executable".
class ProcProcessList final : public ProcessList {
 public:
  Result<std::vector<ProcessEntry>> snapshot() const override;
  Result<ProcessIdentity> read_identity(std::uint32_t pid) const override;
  Result<std::vector<std::uint32_t>> namespace_pids(std::uint32_t pid) const override;
  std::uint32_t current_pid() const override;
};

}  // namespace kelvra::platform
