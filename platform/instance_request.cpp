#include "platform/instance_request.h"

#include <algorithm>

namespace kelvra::platform {
namespace {

constexpr std::string_view verb = "show";
constexpr std::size_t token_max_bytes = 1000;

bool is_token(std::string_view token) {
  return !token.empty() && token.size() <= token_max_bytes &&
         std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

Failure<Error> malformed() { return fail(ErrorKind::InvalidInput, "malformed show request"); }

}  // namespace

std::string encode_show_request(std::string_view activation_token) {
  std::string line(verb);
  if (is_token(activation_token)) {
    line += ' ';
    line += activation_token;
  }
  line += '\n';
  return line;
}

Result<ShowRequest> parse_show_request(std::string_view line) {
  if (line.size() > show_request_max_bytes || !line.ends_with('\n')) return malformed();
  line.remove_suffix(1);
  if (!line.starts_with(verb)) return malformed();
  line.remove_prefix(verb.size());
  if (line.empty()) return ShowRequest{};
  if (line.front() != ' ') return malformed();
  line.remove_prefix(1);
  if (!is_token(line)) return malformed();
  return ShowRequest{.activation_token = std::string(line)};
}

}  // namespace kelvra::platform
