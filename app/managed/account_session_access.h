#pragma once

#include "app/account/account_service.h"
#include "app/managed/managed_relay_provider.h"
#include "app/session/session_access.h"

namespace kelvra::app::managed {

// The meeting session's way to the account service: managed runs through
// the node relay, the pre-session check and the refresh beside each
// direction. Session thread only, as SessionAccess says.
class AccountSessionAccess final : public session::SessionAccess {
 public:
  explicit AccountSessionAccess(account::AccountService service,
                                ProviderFactory factory = default_provider_factory());

  std::optional<std::string> cached_access_token() override;
  Result<std::string> managed_relay_url(std::string_view relay_name) override;
  Result<std::unique_ptr<providers::TranslationProvider>> managed_translation_config(
      providers::ProviderKind kind, const providers::EnvProviderKeys& keys, const providers::ProviderOptions& options,
      store::NodePreference translation_node) override;
  Result<std::unique_ptr<providers::TranslationProvider>> session_access_context(
      std::unique_ptr<providers::TranslationProvider> provider, bool personal, providers::ProviderKind kind,
      bool personal_key_present, std::shared_ptr<const session::StartAdmission> admission) override;
  void spawn_account_refresh(boost::asio::any_io_executor executor, bool personal,
                             std::shared_ptr<const audio::GenerationCounter> counter, std::uint64_t generation,
                             session::DirectionStop stop, std::shared_ptr<session::SessionReports> reports) override;

 private:
  account::AccountService service_;
  ProviderFactory factory_;
};

}  // namespace kelvra::app::managed
