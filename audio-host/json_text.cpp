#include "audio-host/json_text.h"

#include <nlohmann/json.hpp>

namespace kelvra::audio_host {

void append_json_string(std::string& out, std::string_view text) {
  // Without ensure_ascii the serializer escapes exactly the quotation mark,
  // the backslash and the bytes below 0x20 (\u00xx in lower case), and
  // replaces invalid UTF-8 instead of throwing.
  out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kelvra::audio_host
