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
  std::string id;  // "pid:" and the process number, or "stream:" and a sink input's
  std::string label;
  std::string exe;
  std::optional<std::uint64_t> start_time;  // none when the list gave none
  bool active = false;

  bool operator==(const ProcessRow&) const = default;
};

// What the application list keeps of a row.
struct CapturableApp {
  std::int32_t pid = 0;  // 0 for a stream
  std::string label;
  std::string exe;
  // Kept absent: the capture program refuses an app it cannot identify, so
  // no start mark may be made up for it.
  std::optional<std::uint64_t> start_time;
  bool active = false;
  // A stream whose process could not be told apart, by its sink input.
  std::optional<std::uint32_t> sink_input{};

  bool operator==(const CapturableApp&) const = default;
};

// Rows whose id is "pid:" and only decimal digits naming 1 to 2^31-1 (no
// sign, no zero: a negative number would turn into a huge process id), and
// not the program's own process; and rows whose id is "stream:" and only
// decimal digits naming 0 to 2^32-2 (a sink input's index). Kept in their
// original order.
std::vector<CapturableApp> collect_process_rows(std::span<const ProcessRow> rows, std::int32_t own_pid);

// Leaves out every source whose key, lower-cased, is shared with another
// candidate, so the picker never shows two entries that would be stored as
// the same setting; each key left out goes once into `repeated` when one is
// given. `key_of` gives what a source's setting holds (an application's
// executable).
template <class Source, class KeyOf>
std::vector<Source> listen_source_rows(std::vector<Source> sources, KeyOf key_of,
                                       std::vector<std::string>* repeated = nullptr) {
  std::map<std::string, int, std::less<>> counts;
  for (const Source& source : sources) ++counts[to_unicode_lower(key_of(source))];
  std::erase_if(sources, [&](const Source& source) { return counts[to_unicode_lower(key_of(source))] != 1; });
  if (repeated) {
    for (const auto& [key, count] : counts) {
      if (count > 1) repeated->push_back(key);
    }
  }
  return sources;
}

}  // namespace kelvra::app::listen
