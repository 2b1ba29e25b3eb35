#include "app/listen/process_rows.h"

#include <limits>
#include <string_view>

namespace kelvra::app::listen {
namespace {

std::optional<std::int32_t> process_number(std::string_view id) {
  constexpr std::string_view prefix = "pid:";
  if (id.substr(0, prefix.size()) != prefix || id.size() == prefix.size()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : id.substr(prefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::vector<CapturableApp> collect_process_rows(std::span<const ProcessRow> rows, std::int32_t own_pid) {
  std::vector<CapturableApp> apps;
  for (const ProcessRow& row : rows) {
    const auto pid = process_number(row.id);
    if (!pid || *pid == own_pid) continue;
    apps.push_back({*pid, row.label, row.exe, row.start_time, row.active});
  }
  return apps;
}

}  // namespace kelvra::app::listen
