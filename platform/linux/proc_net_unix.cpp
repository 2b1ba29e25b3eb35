#include "platform/linux/proc_net_unix.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace kelvra::platform::linux_proc {
namespace {

// The kernel's __SO_ACCEPTCON: the socket listens.
constexpr std::uint32_t accepting_flag = 0x10000;
constexpr std::uint32_t stream_type = 1;  // SOCK_STREAM

// The next blank-separated field of `line`, taken off its front; empty at
// the end.
std::string_view take_field(std::string_view& line) {
  const auto start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  const auto end = std::min(line.find(' '), line.size());
  const std::string_view field = line.substr(0, end);
  line.remove_prefix(end);
  return field;
}

bool parse_hex(std::string_view text, std::uint32_t& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<std::string> proc_net_unix_listening_paths(std::string_view table) {
  std::vector<std::string> paths;
  while (!table.empty()) {
    const auto line_end = std::min(table.find('\n'), table.size());
    std::string_view line = table.substr(0, line_end);
    table.remove_prefix(std::min(line_end + 1, table.size()));

    // Num, RefCount, Protocol, Flags, Type, St, Inode, then the path.
    std::array<std::string_view, 7> fields;
    bool complete = true;
    for (std::string_view& field : fields) {
      field = take_field(line);
      complete = complete && !field.empty();
    }
    if (!complete || !fields[0].ends_with(':')) continue;
    std::uint32_t flags = 0;
    std::uint32_t type = 0;
    if (!parse_hex(fields[3], flags) || !parse_hex(fields[4], type)) continue;
    if ((flags & accepting_flag) == 0 || type != stream_type) continue;
    const auto path_start = line.find_first_not_of(' ');
    if (path_start == std::string_view::npos) continue;
    paths.emplace_back(line.substr(path_start));
  }
  return paths;
}

}  // namespace kelvra::platform::linux_proc
