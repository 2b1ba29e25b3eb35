#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/venue/venue_view_state.h"

namespace kelvra::app::venue {

// The endpoints the device catalog knows, and its current default output.
struct OutputCatalog {
  std::vector<std::string> endpoint_ids;
  std::optional<std::string> default_output_id;
};

// The speakers one venue output may choose, in their original order: its
// own current choice always; another device only when it does not resolve
// to a known endpoint that one of `used_by_others` (the other outputs'
// choices, resolved the same way) already plays to.
VenueDeviceRows collect_free_speakers(std::span<const VenueDeviceRow> devices,
                                      const audio_routing::DevicePreference& own_choice, const OutputCatalog& catalog,
                                      std::span<const audio_routing::DevicePreference> used_by_others);

}  // namespace kelvra::app::venue
