/*
 * Converts a device preference to and from its stored text. Two exact words and two prefixes are
 * recognised; other text is kept whole, so writing it back reproduces the input.
 */
#include "audio-routing/device_preference.h"

namespace kelvra::audio_routing {
namespace {

constexpr std::string_view id_prefix = "uid:";
constexpr std::string_view name_prefix = "device:";

}  // namespace

DevicePreference device_preference_from_text(std::string_view text) {
  using Kind = DevicePreference::Kind;
  if (text == "default") return DevicePreference::system_default();
  if (text == "off") return DevicePreference::off();
  // A bare "uid:" gives Kind::Id with an empty value, which differs from an unchosen preference
  // and is written back as "uid:".
  if (text.starts_with(id_prefix)) return {Kind::Id, std::string(text.substr(id_prefix.size()))};
  if (text.starts_with(name_prefix)) return {Kind::DeviceName, std::string(text.substr(name_prefix.size()))};
  return DevicePreference::text(std::string(text));
}

std::string device_preference_text(const DevicePreference& preference) {
  switch (preference.kind) {
    case DevicePreference::Kind::Default: return "default";
    case DevicePreference::Kind::Off: return "off";
    case DevicePreference::Kind::Id: return std::string(id_prefix) + preference.value;
    case DevicePreference::Kind::DeviceName: return std::string(name_prefix) + preference.value;
    case DevicePreference::Kind::Text: break;
  }
  return preference.value;
}

}  // namespace kelvra::audio_routing
