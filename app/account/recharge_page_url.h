#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <boost/url/url_view.hpp>

#include "base/result.h"

namespace kelvra::app::account {

// True for a recharge intent token: 20 to 128 bytes, beginning with the
// service's intent prefix (api/service_origins.h), then only ASCII
// letters, digits, "_" and "-".
bool valid_recharge_intent(std::string_view intent);

// Checks that `link` is the account service's recharge page: https (or
// http on 127.0.0.1 or [::1]), no user name, password or fragment, the
// origin of `base_url`, the path "/account/recharge", and no query key but
// one "intent". With `intent_required` that intent must be a valid token
// ("充值链接缺少账号来源，请重试"); without, there must be none. Everything
// else is "充值网页地址无效". Returns the address in normalised form
// (scheme and host in lower case, no default port).
Result<std::string> recharge_page_url(std::string_view link, boost::urls::url_view base_url, bool intent_required);

// The API-key guide on the account service's own origin (https, or http on
// 127.0.0.1 or [::1], no user name or password): "/guides/api-keys" with
// `lang` "en" or "zh" and the service's section as fragment. Anything else
// is "服务网页地址无效".
Result<std::string> api_keys_guide_url(boost::urls::url_view base_url, bool english,
                                       std::optional<std::string_view> section);

// The usage page "/account/usage" on the account service's own origin,
// checked as for the guide.
Result<std::string> account_usage_url(boost::urls::url_view base_url);

}  // namespace kelvra::app::account
