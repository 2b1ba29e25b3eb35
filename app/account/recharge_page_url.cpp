/*
 * Checks a recharge link against the account service's base address and writes it out anew, and
 * builds the guide and usage addresses from that base address alone. Scheme and authority are
 * normalised first, so the exact comparisons with "https" and the loopback hosts see lower case.
 * Origins are then compared or printed by the functions of service_address. Refusals come back as
 * InvalidInput results with a fixed text.
 */
#include "app/account/recharge_page_url.h"

#include <algorithm>
#include <optional>

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include "api/service_origins.h"
#include "app/account/service_address.h"
#include "app/account/sign_in_texts.h"
#include "base/ascii.h"

namespace kelvra::app::account {
namespace {

constexpr std::string_view recharge_path = "/account/recharge";

Failure<Error> address_invalid() { return fail(ErrorKind::InvalidInput, texts::recharge_address_invalid); }

bool loopback_host(std::string_view host) { return host == "127.0.0.1" || host == "[::1]"; }

// "scheme://host[:port]" of the account service, or nothing when pages on
// it must not be opened.
std::optional<std::string> page_origin(boost::urls::url_view base_url) {
  boost::urls::url url(base_url);
  url.normalize_scheme();
  url.normalize_authority();
  const bool https = url.scheme() == "https";
  if (!https && !(url.scheme() == "http" && loopback_host(url.encoded_host()))) return std::nullopt;
  if (url.has_userinfo() || url.encoded_host().empty()) return std::nullopt;
  // With http or https and a host present, url_origin finds a port even when none is written, so
  // "null" cannot be printed here.
  return origin_serialization(url_origin(url));
}

Failure<Error> page_address_invalid() { return fail(ErrorKind::InvalidInput, "服务网页地址无效"); }

}  // namespace

bool valid_recharge_intent(std::string_view intent) {
  const std::string prefix = api::service_origins().recharge_intent_prefix;
  // The length bounds count the prefix too, and the character test runs over the whole token,
  // prefix included.
  return intent.size() >= 20 && intent.size() <= 128 && intent.starts_with(prefix) &&
         std::all_of(intent.begin(), intent.end(), [](char c) { return is_ascii_alnum(c) || c == '_' || c == '-'; });
}

Result<std::string> recharge_page_url(std::string_view link, boost::urls::url_view base_url, bool intent_required) {
  // The absolute-URI grammar demands a scheme and allows no fragment, so a relative link or one
  // with "#" already ends here.
  auto parsed = boost::urls::parse_absolute_uri(link);
  if (!parsed) return address_invalid();
  boost::urls::url url(*parsed);
  url.normalize_scheme();
  url.normalize_authority();
  // Dot segments must go before the path comparison: "/account/x/../recharge" becomes
  // "/account/recharge" and matches.
  url.normalize_path();

  const bool https = url.scheme() == "https";
  if (!https && !(url.scheme() == "http" && loopback_host(url.encoded_host()))) return address_invalid();
  if (url.has_userinfo() || url.has_fragment() || url.encoded_path() != recharge_path) return address_invalid();
  if (!service_origin_eq(url_origin(url), url_origin(base_url))) return address_invalid();

  std::optional<std::string> intent;
  if (url.has_query()) {
    boost::urls::encoding_opts form;
    // Form decoding turns "+" into a space, which valid_recharge_intent then refuses.
    form.space_as_plus = true;
    for (const auto& param : url.params(form)) {
      // Empty pieces between "&" are no pairs at all in the form encoding.
      if (param.key.empty() && !param.has_value) continue;
      // A second "intent" is refused as well, so "intent=a&intent=b" fails instead of one value
      // silently winning.
      if (param.key != "intent" || intent) return address_invalid();
      intent = param.value;
    }
  }
  if (intent_required) {
    if (!intent || !valid_recharge_intent(*intent)) {
      return fail(ErrorKind::InvalidInput, texts::recharge_intent_missing);
    }
  } else if (intent) {
    // Even "?intent=" with an empty value sets the optional and is refused.
    return address_invalid();
  }

  // The written form the URL standard gives: no default port.
  const auto origin = url_origin(url);
  std::string written = origin_serialization(origin);
  written += recharge_path;
  // Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) about a
  // literal put in front of a temporary string.
  if (url.has_query()) {
    // The query is copied still encoded, so its escapes stay as they were and nothing has to be
    // encoded again.
    const auto query = url.encoded_query();
    written += '?';
    written.append(query.data(), query.size());
  }
  return written;
}

Result<std::string> api_keys_guide_url(boost::urls::url_view base_url, bool english,
                                       std::optional<std::string_view> section) {
  const std::optional<std::string> origin = page_origin(base_url);
  if (!origin) return page_address_invalid();
  // Appends: GCC 12 misreads the chained concatenation as an overlapping copy.
  std::string written = *origin;
  written += "/guides/api-keys?lang=";
  written += english ? "en" : "zh";
  if (section) {
    written += '#';
    written += *section;
  }
  return written;
}

Result<std::string> account_usage_url(boost::urls::url_view base_url) {
  const std::optional<std::string> origin = page_origin(base_url);
  if (!origin) return page_address_invalid();
  return *origin + "/account/usage";
}

}  // namespace kelvra::app::account
