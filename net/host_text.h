#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra::net {

// The host with every leading "[" and trailing "]" removed.
std::string_view strip_brackets(std::string_view host);

// A host as it goes into an authority: an IPv6 literal gets its brackets.
std::string authority_host(std::string_view host);

// Decimal port digits (an empty text is no port); nothing when not a port.
std::optional<std::uint16_t> parse_port(std::string_view digits);

}  // namespace kelvra::net
