#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>

#include "base/environment.h"
#include "base/result.h"

namespace kelvra::app::account {

// An origin as the URL standard has it: scheme and host in lower case, and
// the port, the scheme's default when none is written. Nothing for a URL
// without a host (an opaque origin).
struct UrlOrigin {
  std::string scheme;
  std::string host;
  std::uint16_t port = 0;

  bool operator==(const UrlOrigin&) const = default;
};

std::optional<UrlOrigin> url_origin(boost::urls::url_view url);

// Two origins are the same origin: both tuple origins with equal scheme,
// host and port. An opaque origin (nothing here) equals only itself, and
// two of them cannot be told apart, so they never compare equal.
bool service_origin_eq(const std::optional<UrlOrigin>& a, const std::optional<UrlOrigin>& b);

// "scheme://host", with ":port" only when it is not the scheme's default;
// "null" for an opaque origin.
std::string origin_serialization(const std::optional<UrlOrigin>& origin);

// The account service's base address: KELVRA_SERVER_URL without
// surrounding white space, or the official origin (api/service_origins.h)
// when it is unset or blank. It must parse ("KELVRA_SERVER_URL 无效") and
// name the official origin with no user information, query or fragment
// ("正式客户端仅信任官方 Kelvra 服务；自定义地址仅限开发构建"); its path is kept.
Result<boost::urls::url> resolve_service_address(const Environment& environment);

// `path` (or a full address) resolved against the base address by the URL
// rules, or "服务地址无效".
Result<boost::urls::url> account_endpoint(boost::urls::url_view base_url, std::string_view path);

}  // namespace kelvra::app::account
