/*
 * Decides from environment variables which proxy, if any, a URI should go through.
 * system_proxy_for first lets the NO_PROXY list rule the host out, then tries the variables for
 * the URI's scheme and last the ALL_PROXY pair. A value that cannot be used counts as unset, so
 * the search moves on to the next variable and no error is reported. The environment is read
 * afresh on every call, and no state is kept between calls.
 */
#include "net/system_proxy.h"

#include <algorithm>
#include <array>
#include <vector>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/network_v4.hpp>
#include <boost/asio/ip/network_v6.hpp>
#include <boost/url/parse.hpp>

#include "base/ascii.h"
#include "base/base64.h"
#include "net/host_text.h"

namespace kelvra::net {

namespace {

namespace ip = boost::asio::ip;

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
  return text;
}

// A raw "@" in the user information (a password such as "pa@host") makes a
// parser take the rest for the host or the path. Such a value is refused as a
// whole, so that no host from inside the user information is ever contacted.
bool hides_a_host(std::string_view text, const boost::urls::url_view& view) {
  // Needs a "://" in `text`, which parse_proxy has put there if the value lacked one.
  std::string_view authority = text.substr(text.find("://") + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  const bool second_at = authority.find('@') != authority.rfind('@');
  return second_at || !(view.encoded_path().empty() || view.encoded_path() == "/");
}

std::optional<ProxyUri> parse_proxy(std::string_view value) {
  std::string text(value);
  if (text.find("://") == std::string::npos) text = "http://" + text;
  auto parsed = boost::urls::parse_uri(text);
  if (!parsed) return std::nullopt;
  const boost::urls::url_view& view = *parsed;
  if (hides_a_host(text, view)) return std::nullopt;
  ProxyUri proxy;
  proxy.scheme = ascii_lower(view.scheme());
  constexpr std::array<std::string_view, 6> known = {"http", "https", "socks4", "socks4a", "socks5", "socks5h"};
  if (std::find(known.begin(), known.end(), proxy.scheme) == known.end()) return std::nullopt;
  proxy.host = std::string(view.encoded_host());
  if (view.has_port() && !view.port().empty()) {
    proxy.port = parse_port(view.port());
    // A bad port discards the whole value; an absent or empty one leaves `port` unset, and
    // open_connect_tunnel then uses its default.
    if (!proxy.port) return std::nullopt;
  }
  if (view.has_userinfo()) {
    // user() and password() undo percent-encoding, so "p%40ss" is sent as "p@ss". Without a
    // password the colon still stands, as Basic authentication requires.
    proxy.authorization = "Basic " + base64_encode(std::string(view.user()) + ":" + std::string(view.password()));
  }
  return proxy;
}

// The first of the variables that names a usable proxy.
std::optional<ProxyUri> proxy_from(const Environment& environment, std::initializer_list<std::string_view> names) {
  for (auto name : names) {
    auto value = environment.get(name);
    if (!value || value->empty()) continue;
    if (auto proxy = parse_proxy(*value)) return proxy;
  }
  return std::nullopt;
}

// `host` must be in lower case and without brackets; `address` is set when it is an IP literal,
// which is then compared as an address and never by domain suffix.
bool entry_matches(std::string_view entry, const std::string& host, const std::optional<ip::address>& address) {
  if (entry == "*") return true;
  if (address) {
    boost::system::error_code ec;
    if (entry.find('/') != std::string_view::npos) {
      if (address->is_v4()) {
        auto network = ip::make_network_v4(entry, ec);
        return !ec && (address->to_v4().to_uint() & network.netmask().to_uint()) ==
                          network.network().to_uint();
      }
      auto network = ip::make_network_v6(std::string(strip_brackets(entry)), ec);
      if (ec) return false;
      // The host's address takes the entry's prefix length, and canonical() clears the bits past
      // it on both sides: fd00::5 and fd00::/8 both become fd00::/8.
      return ip::make_network_v6(address->to_v6(), network.prefix_length()).canonical() == network.canonical();
    }
    auto listed = ip::make_address(std::string(strip_brackets(entry)), ec);
    return !ec && listed == *address;
  }
  // "*.example.org", ".example.org" and "example.org" all come to mean the domain itself and every
  // name below it.
  if (entry.starts_with("*.")) entry.remove_prefix(2);
  while (entry.starts_with('.')) entry.remove_prefix(1);
  if (entry.empty()) return false;
  const std::string domain = ascii_lower(entry);
  // The dot keeps the match on a label boundary: in "api.example.org" index 15 - 11 - 1 = 3 is a
  // dot, while "notexample.org" has a "t" at index 2.
  return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                            host[host.size() - domain.size() - 1] == '.');
}

bool bypassed(const Environment& environment, std::string_view lookup_host) {
  // The lower-case name is asked only when `get` returns nothing; unlike in proxy_from, an empty
  // value still counts.
  auto list = environment.get("NO_PROXY");
  if (!list) list = environment.get("no_proxy");
  if (!list) return false;
  const std::string host = ascii_lower(strip_brackets(lookup_host));
  boost::system::error_code ec;
  std::optional<ip::address> address;
  if (auto parsed = ip::make_address(host, ec); !ec) address = parsed;
  std::string_view rest = *list;
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    const std::string_view entry = trim(rest.substr(0, comma));
    // After the last entry `rest` becomes empty, which ends the loop.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (!entry.empty() && entry_matches(entry, host, address)) return true;
  }
  return false;
}

}  // namespace

std::optional<ProxyUri> system_proxy_for(const Environment& environment, std::string_view lookup_uri) {
  // CGI servers set this variable and pass a request's "Proxy" header on as HTTP_PROXY, so there
  // the proxy variables may come from the request and not from the system.
  if (environment.contains("REQUEST_METHOD")) return std::nullopt;
  auto parsed = boost::urls::parse_uri(lookup_uri);
  if (!parsed) return std::nullopt;
  if (bypassed(environment, parsed->encoded_host())) return std::nullopt;
  auto proxy = parsed->scheme() == "https" ? proxy_from(environment, {"HTTPS_PROXY", "https_proxy"})
                                           : proxy_from(environment, {"HTTP_PROXY", "http_proxy"});
  if (!proxy) proxy = proxy_from(environment, {"ALL_PROXY", "all_proxy"});
  return proxy;
}

}  // namespace kelvra::net
