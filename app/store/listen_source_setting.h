#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra::app::store {

// Where the other party's audio is taken from, as the settings keep it
// (`listen_source`). The text is mapped by the settings reader and writer
// alone: "off", "meeting-bus", "system", "app:" and an executable, or any
// other text, kept as written.
struct ListenSourceSetting {
  enum class Kind : std::uint8_t { Off, MeetingBus, System, App, Text };
  Kind kind = Kind::System;
  std::string value{};  // App: the executable; Text: the whole text

  static ListenSourceSetting off() { return {Kind::Off, {}}; }
  static ListenSourceSetting meeting_bus() { return {Kind::MeetingBus, {}}; }
  static ListenSourceSetting system() { return {}; }
  static ListenSourceSetting app(std::string exe) { return {Kind::App, std::move(exe)}; }

  bool operator==(const ListenSourceSetting&) const = default;
};

// The stored text and back; every text reads as some setting, and writing
// it back gives the same text.
ListenSourceSetting listen_source_from_text(std::string_view text);
std::string listen_source_text(const ListenSourceSetting& source);

}  // namespace kelvra::app::store
