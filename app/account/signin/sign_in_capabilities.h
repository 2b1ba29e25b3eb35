#pragma once

#include <cstdint>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "app/account/account_records.h"
#include "app/account/account_service.h"

namespace kelvra::app::account {

// GET "/v1/auth/capabilities", sent once without any header of its own:
// which sign-in methods the service offers now. Reads and writes no
// account state.
boost::asio::awaitable<Result<AuthCapabilities>> fetch_sign_in_capabilities(AccountService service);

// A checked recharge page address and whom it was made for.
struct RechargeLink {
  std::string url;
  std::string user_id;            // empty when nobody was signed in
  std::int64_t expires_at_ms = 0;  // Unix milliseconds; 0: the plain page, which does not expire

  bool operator==(const RechargeLink&) const = default;
};

// The recharge page tied to the signed-in account by an intent from POST
// "/v1/auth/recharge-intent" (sent once with the access token), checked
// by recharge_page_url. "账号已切换，请重试" when the signed-in user changed
// meanwhile. When no intent can be had and nobody is signed in (any more),
// the plain "/account/recharge" page of the service instead (expiry 0);
// while someone is signed in, the failure itself.
boost::asio::awaitable<Result<RechargeLink>> create_recharge_link(AccountService service);

}  // namespace kelvra::app::account
