#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "audio-host/pulse_capture_client.h"
#include "platform/process_list.h"

namespace kelvra::audio_host {

// One entry of the --list array. The main program hands `exe` and
// `start_time` back as --expected-exe and --expected-start.
struct ProcessRow {
  std::uint32_t pid = 0;  // written as "id": "pid:<pid>"
  std::string label;      // the application's name, else the file name of `exe`
  std::string exe;
  std::uint64_t start_time = 0;
  // A stream whose process cannot be told apart, offered by its sink input:
  // written as "id": "stream:<index>", with `pid` and `start_time` 0.
  std::optional<std::uint32_t> sink_input{};

  bool operator==(const ProcessRow&) const = default;
};

// The part of `exe` after its last "\" or "/", or all of it.
std::string_view executable_label(std::string_view exe);

// The name of the program file `exe` runs: its label without the
// " (deleted)" that a running program whose file an update replaced reads.
std::string_view program_file_name(std::string_view exe);

// True when the identity is the process the main program listed: the same
// path up to the case of ASCII letters, and exactly the same start time.
bool matches_expected(const platform::ProcessIdentity& identity, std::string_view expected_exe,
                      std::uint64_t expected_start);

// A row for a running process, or nothing when it cannot be identified or
// has already ended.
std::optional<ProcessRow> build_process_row(const platform::ProcessList& processes, std::uint32_t pid);

// Rows for `pids` in ascending order, leaving out those without a row.
std::vector<ProcessRow> build_process_rows(const platform::ProcessList& processes, const std::set<std::uint32_t>& pids);

// The row's label: the name a stream of the process gave (application.name:
// "Chromium", where its audio service's file is "chromium"), when it is a
// name worth showing (UTF-8 without control characters, some text, at most
// 100 bytes), else the row's own.
void label_with_application_name(ProcessRow& row, std::string_view application_name);

// The row of a stream that `attribute_stream_processes` could not give one
// process (its `shared_exe` set), labelled as its client names itself.
ProcessRow stream_row(const PlaybackStream& stream);

// The compact JSON array: keys id, label, exe, start_time, active (always
// false), no line break after it; "[]" for none.
std::string process_rows_json(const std::vector<ProcessRow>& rows);

}  // namespace kelvra::audio_host
