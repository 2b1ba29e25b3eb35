#pragma once

#include <string>
#include <string_view>

namespace kelvra::audio_host {

// Appends `text` as a JSON string: only the quotation mark, the backslash
// and the bytes below 0x20 are escaped; everything else, "/" and non-ASCII
// included, is copied as it is. Invalid UTF-8 becomes U+FFFD, so the line
// always parses.
void append_json_string(std::string& out, std::string_view text);

}  // namespace kelvra::audio_host
