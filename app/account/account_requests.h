#pragma once

// How every exchange with the account service is sent and how its reply
// becomes a record or exactly one user text. Nothing here logs or changes
// the AccountState; the underlying transport or parse error never reaches
// the user.

#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "app/account/account_records.h"
#include "app/account/account_service.h"
#include "net/http_client.h"

namespace kelvra::app::account {

// A random version-4 UUID in its 36-character lower-case form.
std::string new_idempotency_key();

// A POST of `json_body` (application/json) to `url` with the given headers.
net::HttpRequest json_post(std::string url, std::string json_body, net::HttpHeaders headers);

// `{"refresh_token": <token>}`.
std::string refresh_token_body(std::string_view refresh_token);

// Sends the request, and once more at once when the first send fails
// before a reply (a status is never repeated). A request whose header
// cannot be sent (a value holding a line break, say) is refused with
// "登录请求无法重试" before anything is sent; two failed sends give
// "Kelvra 服务端不可达".
boost::asio::awaitable<Result<net::HttpReply>> send_account_request(const AccountService& service,
                                                                    net::HttpRequest request);

// Sends the request once; any failure before a reply is
// "Kelvra 服务端不可达".
boost::asio::awaitable<Result<net::HttpReply>> send_account_request_once(const AccountService& service,
                                                                         net::HttpRequest request);

// The reply as `Record`: a 2xx body that is not the record (or could not be
// read) gives "服务返回的数据无效"; any other status gives the service's
// error text for `path` (a ServerError body, server_error_message, with the
// tokens `service` holds hidden) or "服务请求失败：" and the status line.
template <class Record>
Result<Record> read_account_reply(const AccountService& service, const net::HttpReply& reply,
                                  std::string_view path);

}  // namespace kelvra::app::account
