#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelvra::platform::linux_proc {

// The "NSpid:" line of /proc/<pid>/status: the process's id in each pid
// namespace it belongs to, from the reader's own to the innermost one (where
// a sandboxed program sees itself). Empty when the line is missing or not a
// list of positive ids.
std::vector<std::uint32_t> parse_namespace_pids(std::string_view status_text);

}  // namespace kelvra::platform::linux_proc
