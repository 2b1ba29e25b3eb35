/*
 * Writes and reads the one-line show request. Both directions share the same keys and value check,
 * so what the encoder writes the parser accepts. The parser strips the newline, the verb and then
 * each field off the front, and whatever is left over makes the line malformed.
 */
#include "platform/instance_request.h"

#include <algorithm>

namespace kelvra::platform {
namespace {

constexpr std::string_view verb = "show";
constexpr std::string_view activation_key = " activation=";
constexpr std::string_view startup_key = " startup=";
// Two values of this length still fit the request bound: 4 + 12 + 1000 + 9 + 1000 + 1 = 2026
// bytes, below 2048.
constexpr std::size_t value_max_bytes = 1000;

bool is_value(std::string_view value) {
  return !value.empty() && value.size() <= value_max_bytes &&
         std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

Failure<Error> malformed() { return fail(ErrorKind::InvalidInput, "malformed show request"); }

void append_field(std::string& line, std::string_view key, std::string_view value) {
  if (!is_value(value)) return;
  line += key;
  line += value;
}

// Takes `key` and its value off the front of `rest` when it starts there.
// Nothing: the key is not there; a bad value: malformed.
Result<std::string> take_field(std::string_view& rest, std::string_view key) {
  if (!rest.starts_with(key)) return std::string();
  rest.remove_prefix(key.size());
  // The value ends at the next space, which stays in rest as the start of the following key.
  const std::string_view value = rest.substr(0, rest.find(' '));
  if (!is_value(value)) return malformed();
  rest.remove_prefix(value.size());
  return std::string(value);
}

}  // namespace

std::string encode_show_request(const ShowRequest& request) {
  std::string line(verb);
  append_field(line, activation_key, request.activation_token);
  append_field(line, startup_key, request.startup_id);
  line += '\n';
  return line;
}

Result<ShowRequest> parse_show_request(std::string_view line) {
  if (line.size() > show_request_max_bytes || !line.ends_with('\n')) return malformed();
  line.remove_suffix(1);
  if (!line.starts_with(verb)) return malformed();
  line.remove_prefix(verb.size());
  // The order is fixed: with startup first, the activation field would be left over and rejected
  // below.
  auto activation = take_field(line, activation_key);
  if (!activation) return fail(std::move(activation.error()));
  auto startup = take_field(line, startup_key);
  if (!startup) return fail(std::move(startup.error()));
  if (!line.empty()) return malformed();
  return ShowRequest{.activation_token = std::move(*activation), .startup_id = std::move(*startup)};
}

}  // namespace kelvra::platform
