#include "audio-host/process_rows.h"

#include <algorithm>

#include "audio-host/json_text.h"

namespace kelvra::audio_host {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view executable_label(std::string_view exe) {
  const std::size_t separator = exe.find_last_of("\\/");
  return separator == std::string_view::npos ? exe : exe.substr(separator + 1);
}

bool matches_expected(const platform::ProcessIdentity& identity, std::string_view expected_exe,
                      std::uint64_t expected_start) {
  return identity.start_time == expected_start &&
         std::ranges::equal(identity.exe, expected_exe, {}, ascii_lower, ascii_lower);
}

std::optional<ProcessRow> build_process_row(const platform::ProcessList& processes, std::uint32_t pid) {
  auto identity = processes.read_identity(pid);
  if (!identity || identity->watch->has_exited()) return std::nullopt;
  return ProcessRow{pid, std::string(executable_label(identity->exe)), identity->exe, identity->start_time};
}

std::vector<ProcessRow> build_process_rows(const platform::ProcessList& processes,
                                           const std::set<std::uint32_t>& pids) {
  std::vector<ProcessRow> rows;
  for (const std::uint32_t pid : pids) {
    if (auto row = build_process_row(processes, pid)) rows.push_back(std::move(*row));
  }
  return rows;
}

std::string process_rows_json(const std::vector<ProcessRow>& rows) {
  std::string json = "[";
  for (const ProcessRow& row : rows) {
    if (json.size() > 1) json += ',';
    json += "{\"id\":\"pid:" + std::to_string(row.pid) + "\",\"label\":";
    append_json_string(json, row.label);
    json += ",\"exe\":";
    append_json_string(json, row.exe);
    json += ",\"start_time\":" + std::to_string(row.start_time) + ",\"active\":false}";
  }
  json += ']';
  return json;
}

}  // namespace kelvra::audio_host
