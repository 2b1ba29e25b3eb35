#pragma once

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

}  // namespace kelvra::app::account
