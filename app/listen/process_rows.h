#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/unicode_text.h"

namespace kelvra::app::listen {

// One row of the capture program's "--list" output.
struct ProcessRow {
  std::string id;  // "pid:" and the process number
  std::string label;
  std::string exe;
  std::optional<std::uint64_t> start_time;  // none when the list gave none
  bool active = false;

  bool operator==(const ProcessRow&) const = default;
};

// What the application list keeps of a row.
struct CapturableApp {
  std::int32_t pid = 0;
  std::string label;
  std::string exe;
  // Kept absent: the capture program refuses an app it cannot identify, so
  // no start mark may be made up for it.
  std::optional<std::uint64_t> start_time;
  bool active = false;

  bool operator==(const CapturableApp&) const = default;
};

// Rows whose id is "pid:" and only decimal digits naming 1 to 2^31-1 (no
// sign, no zero: a negative number would turn into a huge process id), and
// not the program's own process. Kept in their original order.
std::vector<CapturableApp> collect_process_rows(std::span<const ProcessRow> rows, std::int32_t own_pid);

// Leaves out every source whose key, lower-cased, is shared with another
// candidate, so the picker never shows two entries that would be stored as
// the same setting. `key_of` gives what a source's setting holds (an
// application's executable).
template <class Source, class KeyOf>
std::vector<Source> listen_source_rows(std::vector<Source> sources, KeyOf key_of) {
  std::map<std::string, int, std::less<>> counts;
  for (const Source& source : sources) ++counts[to_unicode_lower(key_of(source))];
  std::erase_if(sources, [&](const Source& source) { return counts[to_unicode_lower(key_of(source))] != 1; });
  return sources;
}

}  // namespace kelvra::app::listen
