#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kelvra::platform {

// What a second start of the program asks the running one: show the
// window, focused, with the launcher's activation token when it gave one
// (a Wayland compositor lets a window take the focus only with one).
struct ShowRequest {
  std::string activation_token;  // empty: none was given

  bool operator==(const ShowRequest&) const = default;
};

// The longest request line, its newline included; a token longer than the
// room it leaves is not sent.
inline constexpr std::size_t show_request_max_bytes = 1024;
// The running program's answer once the window was asked to show.
inline constexpr std::string_view show_request_answer = "shown\n";

// "show\n", or "show <token>\n". A token is 1 to 1000 bytes of printable
// ASCII without spaces (what launchers hand out); anything else is not
// carried, and the request goes without it.
std::string encode_show_request(std::string_view activation_token);

// The request in `line`, which is exactly one line as above, its newline
// included. Everything else, from a process of the same user but not ours,
// fails with InvalidInput.
Result<ShowRequest> parse_show_request(std::string_view line);

}  // namespace kelvra::platform
