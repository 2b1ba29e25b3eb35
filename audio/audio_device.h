#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra::audio {

enum class StreamDirection : std::uint8_t { Input = 0, Output = 1 };

const char* direction_name(StreamDirection direction);  // "Input" / "Output"

// One endpoint as the rest of the program sees it. `label` is the endpoint's
// display name (the device's friendly name; empty when the library has none).
struct AudioDevice {
  std::string id;  // never empty
  std::string label;
  std::uint32_t rate = 0;  // Hz; 0 when the library reports none. After an open: the stream's rate.
  std::uint16_t channels = 0;
  StreamDirection direction = StreamDirection::Output;
  bool is_default = false;  // the library's multimedia-default mark

  bool operator==(const AudioDevice&) const = default;
};

// How a caller names one endpoint: by its stable id or by its label. Both
// compare byte for byte.
struct DeviceSelector {
  enum class Kind : std::uint8_t { Id, Name };
  Kind kind = Kind::Id;
  std::string text;

  static DeviceSelector by_id(std::string id) { return {Kind::Id, std::move(id)}; }
  static DeviceSelector by_name(std::string label) { return {Kind::Name, std::move(label)}; }
};

// `Id("...")` / `Name("...")`, the text quoted as by quote_text.
std::string describe_selector(const DeviceSelector& selector);

// The text between double quotes with `"` and `\` escaped, tab, CR, LF and NUL
// as \t \r \n \0, other control characters as \u{hex}; everything else
// (any language) as it is.
std::string quote_text(std::string_view text);

}  // namespace kelvra::audio
