/*
 * Connects the session's account interface to the free functions of this namespace, adding the
 * stored account service and provider factory to each call that needs them. Managed providers come
 * from managed_translation_config, session_access_context wraps a provider with the check made at
 * connect, and spawn_account_refresh starts the refresh that runs beside a direction. Failures are
 * handed back to the session as results.
 */
#include "app/managed/account_session_access.h"

#include "app/account/account_queries.h"
#include "app/account/service_address.h"
#include "app/managed/account_checked_provider.h"
#include "app/managed/session_account_refresh.h"
#include "app/managed/start_account_context.h"
#include "base/task.h"

namespace kelvra::app::managed {

AccountSessionAccess::AccountSessionAccess(account::AccountService service, ProviderFactory factory)
    : service_(std::move(service)), factory_(std::move(factory)) {}

std::optional<std::string> AccountSessionAccess::cached_access_token() {
  return account::cached_access_token(service_);
}

Result<std::string> AccountSessionAccess::managed_relay_url(std::string_view relay_name) {
  // The service's own origin is node sg-1; a managed connect replaces it
  // with the chosen node's relay.
  auto origin = account::account_endpoint(service_.base_url(), "/");
  if (!origin) return fail(std::move(origin.error()));
  return relay_address(*origin, relay_name);
}

Result<std::unique_ptr<providers::TranslationProvider>> AccountSessionAccess::managed_translation_config(
    providers::ProviderKind kind, const providers::EnvProviderKeys& keys, const providers::ProviderOptions& options,
    store::NodePreference translation_node) {
  // The qualified name is needed: inside the class the plain one finds this member and hides the
  // free function.
  auto provider = managed::managed_translation_config(service_, kind, keys, options, translation_node, factory_);
  if (!provider) return fail(std::move(provider.error()));
  // Ownership moves on to the caller, now as a pointer to the provider interface.
  return std::unique_ptr<providers::TranslationProvider>(std::move(*provider));
}

Result<std::unique_ptr<providers::TranslationProvider>> AccountSessionAccess::session_access_context(
    std::unique_ptr<providers::TranslationProvider> provider, bool personal, providers::ProviderKind kind,
    bool personal_key_present, std::shared_ptr<const session::StartAdmission> admission) {
  // The cast yields null for no admission and for one of another type. The checked provider then
  // fetches a fresh profile instead of using the admission's.
  return managed::session_access_context(service_, std::move(provider), personal, kind, personal_key_present,
                                         std::dynamic_pointer_cast<const StartAccountContext>(admission));
}

void AccountSessionAccess::spawn_account_refresh(boost::asio::any_io_executor executor, bool /*personal*/,
                                                 std::shared_ptr<const audio::GenerationCounter> counter,
                                                 std::uint64_t generation, session::DirectionStop stop,
                                                 std::shared_ptr<session::SessionReports> reports) {
  // Runs in both access modes; nobody waits for it.
  spawn_task<void>(std::move(executor),
                   session_account_refresh_task(service_, std::move(counter), generation, std::move(stop),
                                                std::move(reports), service_.context().timings.account_refresh));
}

}  // namespace kelvra::app::managed
