/*
 * Runs the command-line listing of audio endpoints and turns its outcome into an exit code. The
 * overload with the stop token fetches the endpoints and asks for the sound server's state only
 * when that failed. The other overload does the printing from the values it is given.
 */
#include "app/devices/list_audio_devices.h"

#include <fmt/format.h>

#include "app/devices/sound_server_check.h"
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

namespace {

// The audio library's own words ("cubeb context: Error") do not say that
// the server is the cause; they follow as the detail.
std::string_view server_cause(workers::SoundServerReach server) {
  switch (server) {
    case workers::SoundServerReach::NotResponding:
      return "the sound server does not respond (frozen or hung): ";
    case workers::SoundServerReach::Down:
      return "no sound server is running: ";
    case workers::SoundServerReach::Answers:
      // A server that answers is not the cause, so the empty prefix leaves the library's error
      // text to stand alone.
      break;
  }
  return {};
}

}  // namespace

int run_list_audio_devices(const Result<std::vector<audio::AudioDevice>>& endpoints, workers::SoundServerReach server) {
  if (!endpoints) {
    log::failure(fmt::format("KELVRA_DEVICES {}{}", server_cause(server), endpoints.error().user_text));
    return 1;
  }
  for (const audio::AudioDevice& device : *endpoints) log::status(device_line(device));
  return 0;
}

int run_list_audio_devices(const std::stop_token& quit) {
  auto endpoints = audio_routing::list_audio_endpoints();
  // Tested before the result is looked at: a stop can end the listing's waits early, and the error
  // from that must not be printed or turned into exit code 1.
  if (quit.stop_requested()) return 0;
  if (endpoints) return run_list_audio_devices(endpoints);
  const workers::SoundServerReach server = sound_server_reach(platform::PulseClient({}, std::chrono::seconds(1), quit));
  // The question takes the same token, so a stop may have cut it short and its answer would then
  // say nothing about the server.
  if (quit.stop_requested()) return 0;
  return run_list_audio_devices(endpoints, server);
}

}  // namespace kelvra::app::devices
