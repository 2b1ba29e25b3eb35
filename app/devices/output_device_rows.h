#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio-routing/device_lists.h"
#include "audio-routing/device_preference.h"

namespace kelvra::app::devices {

// One row of the translated-speech output picker. `preference` is what the
// setting `listen_output` stores: the default, a listed device's id, or a
// saved id whose device is not listed.
struct DeviceRow {
  audio_routing::DevicePreference preference;
  std::string label;

  bool operator==(const DeviceRow&) const = default;
};

// "default" first, named after the default output when that is listed,
// then one row per output in list order. Pure.
std::vector<DeviceRow> build_output_device_rows(std::span<const audio_routing::DeviceEntry> outputs,
                                                const std::optional<std::string>& default_output_id);

// The row the saved preference selects: the default and anything but a
// device id give 0; an id (of at least one byte) that no row has is
// appended as not connected and selected, so the saved choice stays
// visible. Pure.
std::size_t device_row_index(std::vector<DeviceRow>& rows, const audio_routing::DevicePreference& saved);

}  // namespace kelvra::app::devices
