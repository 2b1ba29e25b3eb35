#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvra::audio_routing {

// Whether a device is a virtual one that the physical device pickers leave
// out: this product's own virtual microphone and meeting speaker, another
// product's virtual device, and virtual cables and mixers known by name.
// `id` is the device id (or UID), `label` the display name.
bool is_virtual_audio_device(std::string_view id, std::string_view label);

// A copy of `devices` without the virtual ones, in the same order. `Device`
// has `id` and `label` text members.
template <class Device>
std::vector<Device> without_virtual_audio_devices(const std::vector<Device>& devices) {
  std::vector<Device> physical;
  for (const auto& device : devices) {
    if (!is_virtual_audio_device(device.id, device.label)) physical.push_back(device);
  }
  return physical;
}

}  // namespace kelvra::audio_routing
