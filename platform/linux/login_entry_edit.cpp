#include "platform/linux/login_entry_edit.h"

#include <functional>
#include <optional>

namespace kelvra::platform {
namespace {

constexpr std::string_view main_group = "Desktop Entry";

// One `key=value` line of the main group, spaces around "=" allowed.
struct EntryLine {
  std::string_view key;
  std::string_view value;
  std::size_t value_at = 0;  // where the value starts in the line
};

std::string_view trim_end(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::optional<EntryLine> entry_line(std::string_view line) {
  if (line.empty() || line.front() == '#' || line.front() == '[') return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::size_t value_at = equals + 1;
  while (value_at < line.size() && (line[value_at] == ' ' || line[value_at] == '\t')) ++value_at;
  return EntryLine{.key = trim_end(line.substr(0, equals)),
                   .value = trim_end(line.substr(value_at)),
                   .value_at = value_at};
}

// Calls `visit` with each line of the text (without its newline), whether
// a newline ends it and whether it lies in the main group.
void each_line(std::string_view text, const std::function<void(std::string_view, bool, bool)>& visit) {
  bool in_main = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (line.starts_with('[')) {
      const std::string_view header = trim_end(line);
      in_main = header.size() >= 2 && header.back() == ']' && header.substr(1, header.size() - 2) == main_group;
    }
    visit(line, end != std::string_view::npos, in_main);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

bool login_entry_turned_off(std::string_view text) {
  bool off = false;
  each_line(text, [&](std::string_view line, bool, bool in_main) {
    const auto entry = in_main ? entry_line(line) : std::nullopt;
    if (!entry) return;
    off = off || (entry->key == "Hidden" && entry->value == "true") ||
          (entry->key == "X-GNOME-Autostart-enabled" && entry->value == "false");
  });
  return off;
}

std::string with_login_entry_program(std::string_view text, std::string_view exec, std::string_view try_exec) {
  std::string edited;
  edited.reserve(text.size() + exec.size() + try_exec.size());
  each_line(text, [&](std::string_view line, bool ended, bool in_main) {
    const auto entry = in_main ? entry_line(line) : std::nullopt;
    if (entry && (entry->key == "Exec" || entry->key == "TryExec")) {
      edited.append(line.substr(0, entry->value_at));
      edited.append(entry->key == "Exec" ? exec : try_exec);
      edited.append(line.substr(entry->value_at + entry->value.size()));
    } else {
      edited.append(line);
    }
    if (ended) edited += '\n';
  });
  return edited;
}

}  // namespace kelvra::platform
