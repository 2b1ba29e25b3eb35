#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvra::platform::linux_proc {

// The fields of /proc/<pid>/stat that the process list uses.
struct ProcStat {
  std::uint32_t parent_pid = 0;
  std::uint64_t start_time = 0;  // clock ticks after boot
};

// Parses the text of /proc/<pid>/stat. The command name (second field) may
// hold blanks and parentheses, so the fields are counted from the last ")".
// Nothing when the text does not have that shape.
std::optional<ProcStat> parse_proc_stat(std::string_view text);

}  // namespace kelvra::platform::linux_proc
