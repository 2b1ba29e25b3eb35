#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/environment.h"

namespace kelvra::net {

// A proxy named by the system settings.
struct ProxyUri {
  std::string scheme;  // lower case: http, https, socks4, socks4a, socks5 or socks5h
  std::string host;    // as written; empty when the value named none
  std::optional<std::uint16_t> port;
  // "Basic ..." from the user information of the proxy URL. A secret: it goes
  // into the Proxy-Authorization header and nowhere else.
  std::optional<std::string> authorization;
};

// The proxy that the system settings name for `lookup_uri` (an http or https
// URI), or nothing for a direct connection.
//
// HTTPS_PROXY / https_proxy for https addresses, HTTP_PROXY / http_proxy for
// http ones, then ALL_PROXY / all_proxy; upper case first, empty values and
// values with an unknown scheme count as unset, and a value without scheme is
// an http proxy. NO_PROXY / no_proxy lists hosts reached directly: "*", domain
// names (which also cover their subdomains; a leading "." or "*." is allowed),
// IP addresses and CIDR ranges, separated by commas. With REQUEST_METHOD set
// (a CGI environment, where HTTP_PROXY may come from a request header) there
// is never a proxy. Linux has no per-user proxy settings beyond these.
std::optional<ProxyUri> system_proxy_for(const Environment& environment, std::string_view lookup_uri);

}  // namespace kelvra::net
