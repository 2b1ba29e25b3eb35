#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/store/settings.h"
#include "app/venue/venue_view_state.h"
#include "audio-routing/device_lists.h"

// The rows of the venue page's lists. Pure.
namespace kelvra::app::venue {

// The system default (with the default device's name), one row per device,
// and for a stored choice no row has, one more row: "Select a device" while
// nothing is chosen, else "Device disconnected · " and what it names.
VenueDeviceRows device_choice_label(const std::vector<audio_routing::DeviceEntry>& devices,
                                    const std::optional<std::string>& default_id,
                                    const audio_routing::DevicePreference& choice, bool english);

// One row per code; "auto" of the service "qwen" names its 60 input
// languages.
VenueRows venue_language_rows(const std::vector<std::string>& codes, const std::string& service, bool english);

// (first[i], second[i]) for as many entries as the shorter list has.
VenueRows zip_string_pairs(const std::vector<std::string>& first, const std::vector<std::string>& second);

// The speaker rows of every stored additional output: the device rows
// without the speakers other outputs (the first one included) already use.
// An output without a speaker, when none is free, is asked to connect
// another one.
std::vector<VenueDeviceRows> venue_speaker_choices(const store::VenueSettings& venue,
                                                   const std::vector<audio_routing::DeviceEntry>& outputs,
                                                   const std::optional<std::string>& default_output, bool english);

// The labels in order.
std::vector<std::string> row_labels_model(const VenueRows& rows);
std::vector<std::string> row_labels_model(const VenueDeviceRows& rows);

// The position of the row whose value is `value`, or -1.
int venue_row_index(const VenueRows& rows, const std::string& value);
int venue_row_index(const VenueDeviceRows& rows, const audio_routing::DevicePreference& choice);

}  // namespace kelvra::app::venue
