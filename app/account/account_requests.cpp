/*
 * Builds JSON POSTs, sends requests through the service's shared HTTP client and turns a reply
 * into a typed record or one failure. A caller passes its request to one of the two senders, then
 * gives the reply to read_account_reply with the path it called. Apart from headers refused up
 * front, a sender fails only when no reply came, so a 401 or 500 comes back as a success and is
 * judged by the reader. The account state is only read here, to learn which tokens to hide.
 */
#include "app/account/account_requests.h"

#include <nlohmann/json.hpp>

#include "app/account/account_messages.h"
#include "app/account/account_texts.h"
#include "base/uuid.h"
#include "net/header_fields.h"
#include "net/http_status.h"

namespace kelvra::app::account {
namespace {

using boost::asio::awaitable;

// One bad name or value refuses the whole request; an empty list passes.
bool headers_can_be_sent(const net::HttpHeaders& headers) {
  for (const auto& [name, value] : headers) {
    if (!net::valid_field_name(name) || !net::valid_field_value(value)) return false;
  }
  return true;
}

// A service may echo the request's token in its error. Every request
// carries one of these or none, and the one sent is still held here when
// its reply is read (a refresh replaces the tokens only after it).
std::vector<std::string> held_tokens(const AccountService& service) {
  // Returns copies made under the mutex, so they stay valid when another thread replaces the
  // tokens afterwards.
  return service.with_state([](const AccountState& state) {
    std::vector<std::string> tokens;
    for (const auto& token : {state.access_token, state.refresh_token}) {
      // An empty string occurs in every text, so it cannot serve as something to hide.
      if (token && !token->empty()) tokens.push_back(*token);
    }
    return tokens;
  });
}

}  // namespace

// Every call gives a new key. To repeat an operation under the same key, keep the string, as
// AccountState does with refresh_idempotency_key.
std::string new_idempotency_key() { return new_uuid_v4().to_string(); }

net::HttpRequest json_post(std::string url, std::string json_body, net::HttpHeaders headers) {
  // Appended, not replaced: a caller that passes its own Content-Type ends up with two.
  headers.emplace_back("Content-Type", "application/json");
  net::HttpRequest request;
  request.method = boost::beast::http::verb::post;
  request.url = std::move(url);
  request.headers = std::move(headers);
  request.body = std::move(json_body);
  return request;
}

std::string refresh_token_body(std::string_view refresh_token) {
  // With the default error handler, dump throws on invalid UTF-8; replace writes U+FFFD instead.
  // The library also escapes quotes and backslashes in the token.
  return nlohmann::json{{"refresh_token", refresh_token}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A failed send does not prove that the service never acted on it, as the connection can drop
// after the request arrived. Use this only for requests that may arrive twice.
awaitable<Result<net::HttpReply>> send_account_request(const AccountService& service, net::HttpRequest request) {
  if (!headers_can_be_sent(request.headers)) co_return fail(ErrorKind::InvalidInput, texts::request_not_repeatable);
  // Copied before the first send moves the request away, so both sends carry the same headers and
  // body, including any idempotency key.
  const net::HttpRequest copy = request;
  auto first = co_await service.http().send(std::move(request));
  if (first) co_return first;
  auto second = co_await service.http().send(copy);
  if (second) co_return second;
  // Only the second send's error is kept as detail; the first one's is dropped.
  co_return fail(ErrorKind::Network, texts::service_unreachable, second.error().user_text);
}

// For callers that decide about a second attempt themselves, as request_profile does after a 401.
awaitable<Result<net::HttpReply>> send_account_request_once(const AccountService& service,
                                                            net::HttpRequest request) {
  auto reply = co_await service.http().send(std::move(request));
  if (!reply) co_return fail(ErrorKind::Network, texts::service_unreachable, reply.error().user_text);
  co_return reply;
}

// A 200 with an unreadable record is a Protocol failure, a 401 with a ServerError body is Refused
// with the service's text, and a 502 with an HTML page is Refused with the status line. A 302
// counts as an error too.
template <class Record>
Result<Record> read_account_reply(const AccountService& service, const net::HttpReply& reply,
                                  std::string_view path) {
  if (reply.status >= 200 && reply.status <= 299) {
    if (!reply.body) return fail(ErrorKind::Protocol, texts::invalid_reply, reply.body_failure);
    auto record = read_account_record<Record>(*reply.body);
    if (!record) return fail(ErrorKind::Protocol, texts::invalid_reply, record.error().user_text);
    return record;
  }
  if (reply.body) {
    if (auto error = read_account_record<ServerError>(*reply.body)) {
      return fail(ErrorKind::Refused, server_error_message(path, *error, held_tokens(service)));
    }
  }
  return fail(ErrorKind::Refused, texts::request_failed_prefix + net::http_status_line(reply.status));
}

// The template body is in this source file, so other sources can link only the record types
// instantiated here. A new record type needs its own line.
template Result<Profile> read_account_reply<Profile>(const AccountService&, const net::HttpReply&,
                                                                 std::string_view);
template Result<ServiceNodes> read_account_reply<ServiceNodes>(const AccountService&, const net::HttpReply&,
                                                                 std::string_view);
template Result<NodeProbe> read_account_reply<NodeProbe>(const AccountService&, const net::HttpReply&,
                                                                 std::string_view);
template Result<TokenResponse> read_account_reply<TokenResponse>(const AccountService&, const net::HttpReply&,
                                                                 std::string_view);
template Result<SmsSendResponse> read_account_reply<SmsSendResponse>(const AccountService&, const net::HttpReply&,
                                                                 std::string_view);
template Result<LoginStart> read_account_reply<LoginStart>(const AccountService&, const net::HttpReply&,
                                                                 std::string_view);
template Result<BoundResponse> read_account_reply<BoundResponse>(const AccountService&, const net::HttpReply&,
                                                                 std::string_view);
template Result<AuthCapabilities> read_account_reply<AuthCapabilities>(const AccountService&, const net::HttpReply&,
                                                                 std::string_view);
template Result<RechargeIntent> read_account_reply<RechargeIntent>(const AccountService&, const net::HttpReply&,
                                                                 std::string_view);

}  // namespace kelvra::app::account
