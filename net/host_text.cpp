/*
 * Converts hosts between bare and bracketed form and reads port numbers strictly.
 */
#include "net/host_text.h"

#include <charconv>

namespace kelvra::net {

std::string_view strip_brackets(std::string_view host) {
  while (!host.empty() && host.front() == '[') host.remove_prefix(1);
  while (!host.empty() && host.back() == ']') host.remove_suffix(1);
  // Still a view into the caller's text, which must outlive it.
  return host;
}

std::string authority_host(std::string_view host) {
  // Any colon counts as IPv6, so the host must come without a port: "::1" becomes "[::1]", but
  // "a.test:80" would be bracketed too.
  if (host.find(':') != std::string_view::npos && !host.starts_with('[')) {
    // Appended in turn: GCC 12 misreads "[" + std::string as an overlapping
    // copy (-Wrestrict) at -O2.
    std::string bracketed;
    bracketed.reserve(host.size() + 2);
    bracketed.append("[").append(host).append("]");
    return bracketed;
  }
  return std::string(host);
}

std::optional<std::uint16_t> parse_port(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint16_t port = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // Refuses "65536" (overflow) and "80a" (leftover text); "0" parses, so callers rule out port 0
  // themselves.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return port;
}

}  // namespace kelvra::net
