/*
 * Filters listed rows by the form of their id: a stream id is tried first, then a process id, and
 * a row that fits neither is dropped without an error. Both forms go through one digit reader and
 * differ in prefix and upper bound.
 */
#include "app/listen/process_rows.h"

#include <limits>
#include <string_view>

namespace kelvra::app::listen {
namespace {

// The decimal digits after `prefix`, up to `largest`.
std::optional<std::int64_t> number_after(std::string_view id, std::string_view prefix, std::int64_t largest) {
  if (id.substr(0, prefix.size()) != prefix || id.size() == prefix.size()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : id.substr(prefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after each digit, so the value stays far below the 64-bit range however long the id
    // is.
    if (value > largest) return std::nullopt;
  }
  return value;
}

std::optional<std::int32_t> process_number(std::string_view id) {
  const auto value = number_after(id, "pid:", std::numeric_limits<std::int32_t>::max());
  if (!value || *value == 0) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

// Below PulseAudio's invalid index.
std::optional<std::uint32_t> sink_input_number(std::string_view id) {
  const auto value = number_after(id, "stream:", std::numeric_limits<std::uint32_t>::max() - 1);
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

}  // namespace

std::vector<CapturableApp> collect_process_rows(std::span<const ProcessRow> rows, std::int32_t own_pid) {
  std::vector<CapturableApp> apps;
  for (const ProcessRow& row : rows) {
    if (const auto sink_input = sink_input_number(row.id)) {
      // The start time is left out even when the row carries one, and own_pid plays no part for a
      // stream.
      apps.push_back({0, row.label, row.exe, std::nullopt, row.active, sink_input});
      continue;
    }
    const auto pid = process_number(row.id);
    if (!pid || *pid == own_pid) continue;
    apps.push_back({*pid, row.label, row.exe, row.start_time, row.active});
  }
  return apps;
}

}  // namespace kelvra::app::listen
