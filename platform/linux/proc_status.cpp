/*
 * Finds one line of a process status text by its key and turns the numbers after it into a list,
 * handing back all of them or none.
 */
#include "platform/linux/proc_status.h"

#include <charconv>

namespace kelvra::platform::linux_proc {

std::vector<std::uint32_t> parse_namespace_pids(std::string_view status_text) {
  constexpr std::string_view key = "NSpid:";
  std::size_t line = 0;
  // Moves from line start to line start, so the key counts only at the beginning of a line.
  while (line < status_text.size() && !status_text.substr(line).starts_with(key)) {
    const std::size_t next = status_text.find('\n', line);
    if (next == std::string_view::npos) return {};
    line = next + 1;
  }
  if (line >= status_text.size()) return {};
  std::string_view rest = status_text.substr(line + key.size());
  rest = rest.substr(0, rest.find('\n'));
  std::vector<std::uint32_t> pids;
  for (;;) {
    const std::size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    std::uint32_t pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    // For an unsigned type from_chars accepts no minus sign and reports overflow, so "-1" and
    // "4294967296" each drop the whole list.
    if (error != std::errc() || pid == 0) return {};
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    // A number must end at a blank or at the end of the line: "12x" parses as 12, then fails here
    // on the "x".
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') return {};
    pids.push_back(pid);
  }
  return pids;
}

}  // namespace kelvra::platform::linux_proc
