#include "platform/linux/proc_stat.h"

#include <charconv>

namespace kelvra::platform::linux_proc {

namespace {

// Fields after the command name, counted from 1: state is 1, ppid 2,
// starttime 20 (fields 3, 4 and 22 of proc(5)).
constexpr int parent_field = 2;
constexpr int start_time_field = 20;

template <class T>
std::optional<T> parse_unsigned(std::string_view field) {
  T value = 0;
  const char* end = field.data() + field.size();
  auto [stop, error] = std::from_chars(field.data(), end, value);
  if (error != std::errc() || stop != end || field.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ProcStat> parse_proc_stat(std::string_view text) {
  const std::size_t open = text.find('(');
  const std::size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
  std::string_view rest = text.substr(close + 1);

  ProcStat stat;
  bool have_parent = false;
  int index = 0;
  while (!rest.empty()) {
    if (rest.front() != ' ') return std::nullopt;
    rest.remove_prefix(1);
    const std::size_t end = rest.find_first_of(" \n");
    const std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    ++index;
    if (index == parent_field) {
      auto parent = parse_unsigned<std::uint32_t>(field);
      if (!parent) return std::nullopt;
      stat.parent_pid = *parent;
      have_parent = true;
    } else if (index == start_time_field) {
      auto start = parse_unsigned<std::uint64_t>(field);
      if (!start || !have_parent) return std::nullopt;
      stat.start_time = *start;
      return stat;
    }
    if (!rest.empty() && rest.front() == '\n') break;
  }
  return std::nullopt;
}

}  // namespace kelvra::platform::linux_proc
