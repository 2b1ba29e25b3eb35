#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "app/account/account_service.h"
#include "net/http_client.h"

namespace kelvra::app::account {

// POSTs `json_body` to `path` on the account service with a new
// Idempotency-Key, and "Authorization: Bearer <token>" when `access_token`
// is given; repeated once after a transport failure (send_account_request).
// "服务地址无效" when the path does not resolve, before anything is sent.
boost::asio::awaitable<Result<net::HttpReply>> post_account_json(const AccountService& service, std::string_view path,
                                                                 std::string json_body,
                                                                 std::optional<std::string> access_token);

// One JSON object of text members in the order given, without white space;
// text that is not UTF-8 is written with replacement characters.
std::string json_text_object(std::initializer_list<std::pair<std::string_view, std::string_view>> members);

}  // namespace kelvra::app::account
