/*
 * Builds JSON requests for the account service and the small text objects that can serve as their
 * bodies.
 */
#include "app/account/signin/account_post.h"

#include <nlohmann/json.hpp>

#include "app/account/account_requests.h"
#include "app/account/service_address.h"

namespace kelvra::app::account {

boost::asio::awaitable<Result<net::HttpReply>> post_account_json(const AccountService& service, std::string_view path,
                                                                 std::string json_body,
                                                                 std::optional<std::string> access_token) {
  net::HttpHeaders headers;
  if (access_token) headers.emplace_back("Authorization", "Bearer " + *access_token);
  // The key is made once per call and belongs to the request, while another call gets a new key.
  headers.emplace_back("Idempotency-Key", new_idempotency_key());
  auto url = account_endpoint(service.base_url(), path);
  if (!url) co_return fail(std::move(url.error()));
  net::HttpRequest request = json_post(std::string(url->buffer()), std::move(json_body), std::move(headers));
  co_return co_await send_account_request(service, std::move(request));
}

std::string json_text_object(std::initializer_list<std::pair<std::string_view, std::string_view>> members) {
  // The ordered type keeps insertion order, where plain nlohmann::json sorts by key. A repeated
  // key keeps its first place and takes the last value.
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [key, value] : members) object[std::string(key)] = std::string(value);
  // The default error handler would throw on text that is not UTF-8.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace kelvra::app::account
