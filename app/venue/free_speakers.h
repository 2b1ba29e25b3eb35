#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::app::venue {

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

// The speakers one venue output may choose, in their original order: its
// own current choice always; another device only when it does not resolve
// to a known endpoint that one of `used_by_others` (the other outputs'
// choices, resolved the same way) already plays to.
std::vector<OutputDeviceEntry> collect_free_speakers(std::span<const OutputDeviceEntry> devices,
                                                     std::string_view own_choice, const OutputCatalog& catalog,
                                                     std::span<const std::string> used_by_others);

}  // namespace kelvra::app::venue
