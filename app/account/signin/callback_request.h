#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvra::app::account {

inline constexpr std::size_t callback_request_limit = 16 * 1024;
inline constexpr std::size_t callback_line_limit = 4096;

// What the bytes read so far from a callback connection amount to.
struct CallbackRequestScan {
  enum class State {
    NeedMore,  // no empty line yet: read on
    Unusable,  // answer 400
    Complete,  // `request_line` holds the request line
  };
  State state = State::NeedMore;
  std::string request_line;
};

// Judges the whole buffer read so far: more than 16,384 bytes, a request
// line over 4,096 bytes, anything after the empty line, header lines or a
// request line that are not UTF-8, a Transfer-Encoding header or a
// Content-Length (name in any letter case, written right before the ":")
// other than 0 make it unusable.
CallbackRequestScan scan_callback_request(std::string_view buffer);

}  // namespace kelvra::app::account
