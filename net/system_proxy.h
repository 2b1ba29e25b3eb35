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
// URI), or nothing for a direct connection. Linux has no per-user proxy
// settings beyond these environment variables.
//
// HTTPS_PROXY / https_proxy for https addresses, HTTP_PROXY / http_proxy for
// http ones, then ALL_PROXY / all_proxy; upper case first. A value without
// scheme is an http proxy. A value counts as unset when it is empty, has an
// unknown scheme, or is unusable: its authority holds a second "@" (a raw "@"
// in the password, which would put a host from inside the user information
// in its place) or it has a path other than "/". With REQUEST_METHOD set (a
// CGI environment, where HTTP_PROXY may come from a request header) there is
// never a proxy.
//
// NO_PROXY, or no_proxy when NO_PROXY is not set at all, lists the hosts
// reached directly, separated by commas; white space around an entry and
// empty entries are ignored. An entry matches:
// - "*": every host;
// - a domain name: that host and its subdomains ("example.com" covers
//   "api.example.com" but not "notexample.com"); a leading "." or "*." is
//   allowed and means the same; letter case is ignored (ASCII only);
// - an IP address (IPv6 with or without brackets): that address only;
// - a CIDR range ("10.0.0.0/8", "2001:db8::/32"): every address inside it.
// Names are never resolved, so a name never matches an address entry nor an
// address a name entry. The lookup address's port plays no part, and an entry
// that carries a port matches nothing.
std::optional<ProxyUri> system_proxy_for(const Environment& environment, std::string_view lookup_uri);

}  // namespace kelvra::net
