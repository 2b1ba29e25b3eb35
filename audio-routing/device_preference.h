#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra::audio_routing {

// A saved choice of a sound device. The settings keep it as text, mapped by
// the settings reader and writer alone: "default", "off", "uid:" and a device
// id, "device:" and a device name, or any other text as written (the name
// of a device, or nothing the program knows).
struct DevicePreference {
  enum class Kind : std::uint8_t {
    Default,     // the system's default device
    Off,         // no device
    Id,          // `value` is a device id, possibly empty
    DeviceName,  // `value` is a device's name, saved with its prefix
    Text,        // `value` is the whole text
  };
  Kind kind = Kind::Default;
  std::string value{};

  static DevicePreference system_default() { return {}; }
  static DevicePreference off() { return {Kind::Off, {}}; }
  static DevicePreference id(std::string device_id) { return {Kind::Id, std::move(device_id)}; }
  static DevicePreference text(std::string text) { return {Kind::Text, std::move(text)}; }
  // Nothing chosen yet: the empty text.
  static DevicePreference unchosen() { return text({}); }

  bool is_unchosen() const { return kind == Kind::Text && value.empty(); }

  // A device id, at least one byte of it.
  bool names_an_id() const { return kind == Kind::Id && !value.empty(); }
  bool names_id(std::string_view device_id) const { return kind == Kind::Id && value == device_id; }

  bool operator==(const DevicePreference&) const = default;
};

// The stored text and back; every text reads as some preference, and
// writing it back gives the same text.
DevicePreference device_preference_from_text(std::string_view text);
std::string device_preference_text(const DevicePreference& preference);

}  // namespace kelvra::audio_routing
