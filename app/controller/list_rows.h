#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/unicode_text.h"

namespace kelvra::app {

// The filters that decide which entries reach a picker or a node list. Each
// keeps the entries that pass, in their original order.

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
// not the program's own process.
std::vector<CapturableApp> collect_process_rows(std::span<const ProcessRow> rows, std::int32_t own_pid);

// Leaves out every source whose settings text, lower-cased, is shared with
// another candidate, so the picker never shows two entries that would be
// stored as the same setting. `key_of` gives a source's settings text.
template <class Source, class KeyOf>
std::vector<Source> listen_source_rows(std::vector<Source> sources, KeyOf key_of) {
  std::map<std::string, int, std::less<>> counts;
  for (const Source& source : sources) ++counts[to_unicode_lower(key_of(source))];
  std::erase_if(sources, [&](const Source& source) { return counts[to_unicode_lower(key_of(source))] != 1; });
  return sources;
}

// An output device offered to a venue speaker list: "default", "uid:" and
// an endpoint id, or another text.
struct OutputDeviceEntry {
  std::string id;
  std::string label;

  bool operator==(const OutputDeviceEntry&) const = default;
};

// The endpoints the device catalog knows, and its current default output.
struct OutputCatalog {
  std::vector<std::string> endpoint_ids;
  std::optional<std::string> default_output_id;
};

// The speakers one venue output may choose: its own current choice always;
// another device only when it does not resolve to a known endpoint that
// one of `used_by_others` (the other outputs' choices, resolved the same
// way) already plays to.
std::vector<OutputDeviceEntry> collect_free_speakers(std::span<const OutputDeviceEntry> devices,
                                                     std::string_view own_choice, const OutputCatalog& catalog,
                                                     std::span<const std::string> used_by_others);

// One translation node of the account service's list.
struct ServiceNode {
  std::string node_id;
  std::string origin;

  bool operator==(const ServiceNode&) const = default;
};

// Nodes that some reference entry names with the same id and origin.
std::vector<ServiceNode> retain_usable_nodes(std::span<const ServiceNode> nodes,
                                             std::span<const ServiceNode> reference);

}  // namespace kelvra::app
