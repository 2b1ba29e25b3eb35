/*
 * Turns directions, device selectors and arbitrary text into printable words: describe_selector
 * passes its text through quote_text, which asks c1_control_at about the two-byte control
 * characters.
 */
#include "audio/audio_device.h"

#include <fmt/format.h>

namespace kelvra::audio {

const char* direction_name(StreamDirection direction) {
  return direction == StreamDirection::Input ? "Input" : "Output";
}

std::string describe_selector(const DeviceSelector& selector) {
  return fmt::format("{}({})", selector.kind == DeviceSelector::Kind::Id ? "Id" : "Name",
                     quote_text(selector.text));
}

namespace {

// Decodes one UTF-8 sequence at `text[i]` when it is a C1 control character
// (U+0080..U+009F, encoded C2 80..C2 9F); returns its code or 0.
unsigned c1_control_at(std::string_view text, std::size_t i) {
  // The length test comes first, so a C2 as the last byte reads nothing past the view. C2 85 gives
  // 0x85, while C2 A9 is ordinary text and gives 0.
  if (i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xC2) {
    unsigned next = static_cast<unsigned char>(text[i + 1]);
    if (next >= 0x80 && next <= 0x9F) return next;
  }
  return 0;
}

}  // namespace

std::string quote_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\t': out += "\\t"; continue;
      case '\r': out += "\\r"; continue;
      case '\n': out += "\\n"; continue;
      case '\0': out += "\\0"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      out += fmt::format("\\u{{{:x}}}", c);
    } else if (unsigned code = c1_control_at(text, i)) {
      out += fmt::format("\\u{{{:x}}}", code);
      // The escape stands for two bytes, so the second must be skipped or it would be copied out
      // alone.
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace kelvra::audio
