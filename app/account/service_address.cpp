/*
 * Reduces addresses to comparable origins and uses them to hold the configured base address to the
 * official origin. An address that yields no origin travels as an empty optional, which
 * service_origin_eq never accepts as a match. account_endpoint then joins request paths to
 * whatever base address its caller passes.
 */
#include "app/account/service_address.h"

#include <algorithm>

#include <boost/url/parse.hpp>

#include "api/service_origins.h"
#include "app/account/account_texts.h"
#include "base/ascii.h"

namespace kelvra::app::account {
namespace {

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "http" || scheme == "ws") return 80;
  return std::nullopt;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<UrlOrigin> url_origin(boost::urls::url_view url) {
  if (!url.has_authority() || url.encoded_host().empty()) return std::nullopt;
  UrlOrigin origin{ascii_lower(url.scheme()), ascii_lower(url.encoded_host()), 0};
  if (url.has_port() && !url.port().empty()) {
    origin.port = url.port_number();
  } else if (auto port = default_port(origin.scheme)) {
    origin.port = *port;
  } else {
    return std::nullopt;
  }
  return origin;
}

bool service_origin_eq(const std::optional<UrlOrigin>& a, const std::optional<UrlOrigin>& b) {
  return a && b && *a == *b;
}

std::string origin_serialization(const std::optional<UrlOrigin>& origin) {
  if (!origin) return "null";
  std::string text = origin->scheme + "://" + origin->host;
  // An unknown scheme has no default, and an empty optional differs from every number, so its port
  // is written.
  if (default_port(origin->scheme) != origin->port) {
    // Not ":" + to_string(...): GCC 12 warns (-Wrestrict, falsely) about a
    // literal put in front of a temporary string.
    text += ':';
    text += std::to_string(origin->port);
  }
  return text;
}

Result<boost::urls::url> resolve_service_address(const Environment& environment) {
  const std::string official = api::service_origins().account;
  const std::optional<std::string> variable = environment.get("KELVRA_SERVER_URL");
  std::string_view text = variable ? trim(*variable) : std::string_view();
  if (text.empty()) text = official;

  auto parsed = boost::urls::parse_uri(text);
  if (!parsed) return fail(ErrorKind::InvalidInput, texts::server_url_invalid);
  auto official_url = boost::urls::parse_absolute_uri(official);
  const auto official_origin = official_url ? url_origin(*official_url) : std::nullopt;
  const boost::urls::url_view address = *parsed;
  // The test for an empty official_origin is needed: two empty optionals compare equal, so without
  // it an address with no origin would pass when the official one could not be read.
  if (address.has_userinfo() || address.has_query() || address.has_fragment() || !official_origin ||
      url_origin(address) != official_origin) {
    return fail(ErrorKind::Refused, texts::official_service_only);
  }
  // The parsed view points into the local strings above, so the result must be an owning copy.
  return boost::urls::url(address);
}

Result<boost::urls::url> account_endpoint(boost::urls::url_view base_url, std::string_view path) {
  auto reference = boost::urls::parse_uri_reference(path);
  if (!reference) return fail(ErrorKind::InvalidInput, texts::service_address_invalid);
  boost::urls::url resolved;
  if (auto result = boost::urls::resolve(base_url, *reference, resolved); !result) {
    return fail(ErrorKind::InvalidInput, texts::service_address_invalid);
  }
  return resolved;
}

}  // namespace kelvra::app::account
