#include "app/devices/list_audio_devices.h"

#include <fmt/format.h>

#include "audio-routing/audio_controller_registry.h"
#include "base/log.h"
#include "base/unicode.h"

namespace kelvra::app::devices {

bool has_list_audio_devices_flag(std::span<const std::string> arguments) {
  for (const std::string& argument : arguments) {
    if (utf8_lossy(argument) == "--list-audio-devices") return true;
  }
  return false;
}

std::string device_line(const audio::AudioDevice& device) {
  return fmt::format("KELVRA_DEVICE direction={} id={} label={} rate={} channels={}",
                     audio::direction_name(device.direction), audio::quote_text(device.id),
                     audio::quote_text(device.label), device.rate, device.channels);
}

int run_list_audio_devices(const Result<std::vector<audio::AudioDevice>>& endpoints) {
  if (!endpoints) {
    log::failure("KELVRA_DEVICES " + endpoints.error().user_text);
    return 1;
  }
  for (const audio::AudioDevice& device : *endpoints) log::status(device_line(device));
  return 0;
}

int run_list_audio_devices(const std::stop_token& quit) {
  auto endpoints = audio_routing::list_audio_endpoints();
  if (quit.stop_requested()) return 0;
  return run_list_audio_devices(endpoints);
}

}  // namespace kelvra::app::devices
