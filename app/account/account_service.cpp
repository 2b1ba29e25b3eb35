/*
 * Builds the account service from its context and sets the starting state; a bad address ends
 * creation before any client or state exists.
 */
#include "app/account/account_service.h"

#include "app/account/service_address.h"
#include "net/tls.h"

namespace kelvra::app::account {

AccountState reset_account_state() { return AccountState{}; }

AccountService::Shared::Shared(const AccountContext& context)
    : context(context), http(context.environment, context.timings.account_request) {
  // AccountState's own default is false, so a later reset_account_state does not ask for the token
  // file again.
  state.token_file_unread = true;
}

AccountService::AccountService(boost::urls::url base_url, const AccountContext& context)
    : base_url_(std::move(base_url)), shared_(std::make_shared<Shared>(context)) {}

Result<AccountService> create_account_service(const AccountContext& context) {
  net::ensure_tls_crypto_provider();
  auto address = resolve_service_address(context.environment);
  if (!address) return fail(std::move(address.error()));
  return AccountService(std::move(*address), context);
}

}  // namespace kelvra::app::account
