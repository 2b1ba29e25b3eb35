/*
 * Judges a CONNECT answer in two steps: connect_reply_read() is asked as the head grows, and a
 * whole head then goes to parse_connect_reply() for its status.
 */
#include "net/connect_reply.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace kelvra::net {
namespace {

std::optional<std::uint16_t> parse_status(std::string_view token) {
  // from_chars accepts no plus sign, so one is dropped first: "+200" gives 200, "++200" fails.
  if (token.starts_with('+')) token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  std::uint16_t status = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), status);
  // "70000" overflows 16 bits and sets ec; "20x" stops early, which only the end check catches.
  if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return status;
}

}  // namespace

ConnectReplyRead connect_reply_read(std::string_view head) {
  // Tested before the size, so a head that ends exactly at the bound still counts as whole.
  if (head.ends_with("\r\n\r\n")) return ConnectReplyRead::Whole;
  if (head.size() >= max_proxy_response_head) return ConnectReplyRead::TooLarge;
  return ConnectReplyRead::More;
}

ConnectReply parse_connect_reply(std::string_view head) {
  // A CR before the LF stays part of the line, so "200\r" does not parse.
  const std::string_view line = head.substr(0, head.find('\n'));
  const auto space = line.find(' ');
  if (space == std::string_view::npos) return {};
  const std::string_view version = line.substr(0, space);
  std::string_view token = line.substr(space + 1);
  token = token.substr(0, token.find(' '));
  const auto status = parse_status(token);
  if (!status) return {};
  const bool known_version = version == "HTTP/1.0" || version == "HTTP/1.1";
  return {known_version && *status >= 200 && *status <= 299, *status};
}

}  // namespace kelvra::net
