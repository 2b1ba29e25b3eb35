#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio-routing/audio_routing.h"
#include "audio-routing/device_preference.h"
#include "audio/audio_device.h"
#include "base/result.h"

namespace kelvra::audio_routing {

// One row of the physical device pickers.
struct DeviceEntry {
  std::string id;
  std::string name;
  std::string uid;  // the same as `id` here
  std::uint32_t default_rate = 0;

  bool operator==(const DeviceEntry&) const = default;
};

DeviceEntry device_entry(const audio::AudioDevice& record);

// The records that are physical devices, in list order: without this
// program's and other products' virtual devices and cables known by name,
// without the endpoints of cable drivers whatever their names, and without
// the routes in force, and without sinks' monitors among the inputs. Reads
// the device tree once when a record needs it.
std::vector<audio::AudioDevice> physical_devices(const AudioRouting& routing,
                                                 const std::vector<audio::AudioDevice>& records);

// The physical inputs / outputs, or the controller's or listing's text.
// Every call lists afresh and blocks until the control thread answers.
Result<std::vector<DeviceEntry>> list_input_devices(const AudioRouting& routing);
Result<std::vector<DeviceEntry>> list_output_devices(const AudioRouting& routing);
// The same; a failure writes "KELVRA_DEVICES <text>" to standard error and
// gives an empty list.
std::vector<DeviceEntry> input_devices_or_empty(const AudioRouting& routing);
std::vector<DeviceEntry> output_devices_or_empty(const AudioRouting& routing);

// The physical input marked default, else the first one; nothing when there
// is none or the listing fails.
std::optional<audio::AudioDevice> default_input_device(const AudioRouting& routing);
std::optional<std::string> default_input_device_id(const AudioRouting& routing);

// The physical output a listen output preference names: the default (the
// one marked default, else the first) or a device id. Fails with the
// controller's or listing's text, "no physical output available", "invalid
// listen output preference" or "selected physical output unavailable: <id>".
Result<audio::AudioDevice> resolve_listen_output(const AudioRouting& routing, const DevicePreference& preference);
// The id "default" resolves to; nothing on any failure.
std::optional<std::string> default_listen_output(const AudioRouting& routing);

}  // namespace kelvra::audio_routing
