#include "app/devices/output_device_rows.h"

#include <algorithm>

namespace kelvra::app::devices {

std::vector<DeviceRow> build_output_device_rows(std::span<const audio_routing::DeviceEntry> outputs,
                                                const std::optional<std::string>& default_output_id) {
  std::vector<DeviceRow> rows;
  rows.reserve(outputs.size() + 1);
  const auto listed_default =
      default_output_id ? std::find_if(outputs.begin(), outputs.end(),
                                       [&](const audio_routing::DeviceEntry& output) {
                                         return output.id == *default_output_id;
                                       })
                        : outputs.end();
  rows.push_back({"default", listed_default != outputs.end() ? "系统默认 · " + listed_default->name
                                                             : std::string("系统默认（未找到扬声器）")});
  for (const audio_routing::DeviceEntry& output : outputs) rows.push_back({"uid:" + output.id, output.name});
  return rows;
}

std::size_t device_row_index(std::vector<DeviceRow>& rows, std::string_view saved_id) {
  if (saved_id == "default") return 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].id == saved_id) return i;
  }
  constexpr std::string_view uid = "uid:";
  if (saved_id.size() > uid.size() && saved_id.starts_with(uid)) {
    rows.push_back({std::string(saved_id), "设备未连接 · " + std::string(saved_id.substr(uid.size()))});
    return rows.size() - 1;
  }
  return 0;
}

}  // namespace kelvra::app::devices
