/*
 * Builds the rows of the output picker and finds the one a saved preference selects. The two
 * functions depend on each other's order: the default row is first, so index 0 can serve as the
 * fallback.
 */
#include "app/devices/output_device_rows.h"

#include <algorithm>

namespace kelvra::app::devices {

std::vector<DeviceRow> build_output_device_rows(std::span<const audio_routing::DeviceEntry> outputs,
                                                const std::optional<std::string>& default_output_id) {
  std::vector<DeviceRow> rows;
  rows.reserve(outputs.size() + 1);
  // A missing default id and an id that is not listed both end up as end(), and so get the same
  // "not found" label.
  const auto listed_default =
      default_output_id ? std::find_if(outputs.begin(), outputs.end(),
                                       [&](const audio_routing::DeviceEntry& output) {
                                         return output.id == *default_output_id;
                                       })
                        : outputs.end();
  rows.push_back({audio_routing::DevicePreference::system_default(), listed_default != outputs.end() ? "系统默认 · " + listed_default->name
                                                             : std::string("系统默认（未找到扬声器）")});
  for (const audio_routing::DeviceEntry& output : outputs) rows.push_back({audio_routing::DevicePreference::id(output.id), output.name});
  return rows;
}

std::size_t device_row_index(std::vector<DeviceRow>& rows, const audio_routing::DevicePreference& saved) {
  if (saved.kind == audio_routing::DevicePreference::Kind::Default) return 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].preference == saved) return i;
  }
  if (saved.names_an_id()) {
    // With the default and two outputs there are three rows; the new one lands at index 3, which
    // is size() - 1 after the push. A second call on the same rows finds it and adds nothing.
    rows.push_back({saved, "设备未连接 · " + saved.value});
    return rows.size() - 1;
  }
  return 0;
}

}  // namespace kelvra::app::devices
