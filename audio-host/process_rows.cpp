/*
 * Builds the rows that describe processes and playback streams and writes them as a JSON array. A
 * process row comes from an identity read by pid, a stream row from what the stream itself
 * reports. Both start with the executable's file name as label, which a usable application name
 * may replace.
 */
#include "audio-host/process_rows.h"

#include <algorithm>

#include "audio-host/json_text.h"
#include "base/unicode.h"

namespace kelvra::audio_host {

namespace {

// Bytes outside A-Z pass unchanged, so non-ASCII letters in a path must match exactly.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view executable_label(std::string_view exe) {
  const std::size_t separator = exe.find_last_of("\\/");
  return separator == std::string_view::npos ? exe : exe.substr(separator + 1);
}

std::string_view program_file_name(std::string_view exe) {
  // Linux appends this to the /proc exe link once the file is unlinked: "/usr/bin/app (deleted)"
  // gives "app".
  constexpr std::string_view deleted_suffix = " (deleted)";
  std::string_view name = executable_label(exe);
  if (name.ends_with(deleted_suffix)) name.remove_suffix(deleted_suffix.size());
  return name;
}

bool matches_expected(const platform::ProcessIdentity& identity, std::string_view expected_exe,
                      std::uint64_t expected_start) {
  // The start time tells apart two processes that had the same pid one after the other.
  return identity.start_time == expected_start &&
         std::ranges::equal(identity.exe, expected_exe, {}, ascii_lower, ascii_lower);
}

std::optional<ProcessRow> build_process_row(const platform::ProcessList& processes, std::uint32_t pid) {
  auto identity = processes.read_identity(pid);
  // A process that ended while it was being read gets no row, so the list can be shorter than the
  // set of pids.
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

void label_with_application_name(ProcessRow& row, std::string_view application_name) {
  constexpr std::size_t longest_name = 100;
  const std::string_view name = trim_unicode_white_space(application_name);
  // The limit counts bytes, not characters; a rejected name leaves the label as it was.
  if (name.empty() || name.size() > longest_name || !is_valid_utf8(name)) return;
  // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and count as
  // control characters.
  if (std::ranges::any_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) return;
  row.label = std::string(name);
}

ProcessRow stream_row(const PlaybackStream& stream) {
  // Pid and start time stay 0; the sink input set here makes process_rows_json write a "stream:"
  // id.
  ProcessRow row{0, std::string(executable_label(stream.shared_exe)), stream.shared_exe, 0, stream.index};
  label_with_application_name(row, stream.application_name);
  return row;
}

std::string process_rows_json(const std::vector<ProcessRow>& rows) {
  std::string json = "[";
  for (const ProcessRow& row : rows) {
    // Anything beyond the opening bracket means a row came before.
    if (json.size() > 1) json += ',';
    json += row.sink_input ? "{\"id\":\"stream:" + std::to_string(*row.sink_input) : "{\"id\":\"pid:" + std::to_string(row.pid);
    json += "\",\"label\":";
    append_json_string(json, row.label);
    json += ",\"exe\":";
    append_json_string(json, row.exe);
    json += ",\"start_time\":" + std::to_string(row.start_time) + ",\"active\":false}";
  }
  json += ']';
  return json;
}

}  // namespace kelvra::audio_host
