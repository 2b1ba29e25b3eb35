#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kelvra::platform {

// What a second start of the program asks the running one: show the
// window, focused, with what the launcher gave that start: a Wayland
// activation token (a compositor lets a window take the focus only with
// one) and an X11 startup id (the launch feedback to end, the launch's
// time to raise with).
struct ShowRequest {
  std::string activation_token;  // empty: none was given
  std::string startup_id;        // empty: none was given

  bool operator==(const ShowRequest&) const = default;
};

// What the running program did with a request: the window is shown, or
// the platform was asked to show it and decides (a Wayland compositor may
// refuse, and says nothing).
enum class ShowOutcome { Shown, Asked };

// The longest request line, its newline included.
inline constexpr std::size_t show_request_max_bytes = 2048;
// The running program's answer for each outcome; both have one length.
inline constexpr std::string_view show_request_answer = "shown\n";
inline constexpr std::string_view show_request_asked_answer = "asked\n";
static_assert(show_request_answer.size() == show_request_asked_answer.size());

inline std::string_view show_answer_of(ShowOutcome outcome) {
  return outcome == ShowOutcome::Shown ? show_request_answer : show_request_asked_answer;
}

// "show", then " activation=<token>" and " startup=<id>" for those given,
// then "\n". A value is 1 to 1000 bytes of printable ASCII without spaces
// (what launchers hand out); anything else is not carried, and the request
// goes without it.
std::string encode_show_request(const ShowRequest& request);

// The request in `line`, which is exactly one line as above, its newline
// included. Everything else, from a process of the same user but not ours,
// fails with InvalidInput.
Result<ShowRequest> parse_show_request(std::string_view line);

}  // namespace kelvra::platform
