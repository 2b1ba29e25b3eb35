#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio-routing/device_lists.h"

namespace kelvra::app::devices {

// One row of the translated-speech output picker. `id` is what the setting
// `listen_output` stores: "default", "uid:" and a listed device's id, or a
// saved id whose device is not listed.
struct DeviceRow {
  std::string id;
  std::string label;

  bool operator==(const DeviceRow&) const = default;
};

// "default" first, named after the default output when that is listed,
// then one row per output in list order. Pure.
std::vector<DeviceRow> build_output_device_rows(std::span<const audio_routing::DeviceEntry> outputs,
                                                const std::optional<std::string>& default_output_id);

// The row the saved id selects: "default" and unknown ids give 0; a
// "uid:<id>" that no row has is appended as not connected and selected, so
// the saved choice stays visible. Pure.
std::size_t device_row_index(std::vector<DeviceRow>& rows, std::string_view saved_id);

}  // namespace kelvra::app::devices
