#pragma once

// A managed direction: instead of talking to the interpretation service,
// it connects through the chosen translation node's relay with the
// account's access token. Nothing is connected until connect(); a failed
// connection fails the whole run, so its other direction stops too.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "app/account/account_service.h"
#include "app/managed/managed_run_context.h"
#include "app/store/settings.h"
#include "providers/provider_factory.h"
#include "providers/translation_provider.h"

namespace kelvra::app::managed {

// Builds the real provider once the relay is known; the program uses
// providers::create_provider.
using ProviderFactory = std::function<std::unique_ptr<providers::TranslationProvider>(
    providers::ProviderKind kind, const providers::EnvProviderKeys& keys, const providers::ProviderOptions& options)>;

ProviderFactory default_provider_factory();

// "wss" (for https) or "ws" and the node's host with
// "/v1/proxy/<provider>/realtime".
Result<std::string> relay_address(const boost::urls::url& node_origin, std::string_view provider_name);

// Counted in the run's live_uses from construction; close() and a failed
// connect() give the count back exactly once. connect() runs on the
// session's runtime; send_audio() and close() may come from any thread.
class ManagedRelayProvider final : public providers::TranslationProvider {
 public:
  ManagedRelayProvider(providers::ProviderOptions options, account::AccountService service,
                       providers::EnvProviderKeys keys, std::shared_ptr<ManagedRunContext> run,
                       ProviderFactory factory);
  ~ManagedRelayProvider() override;

  boost::asio::awaitable<Result<providers::SessionReady, providers::ProviderError>> connect(
      providers::SessionParams params, Sender<providers::ProviderEvent> events) override;
  Result<void, providers::ProviderError> send_audio(providers::AudioFrame frame) override;
  void close() override;

  const ManagedRunContext& run() const { return *run_; }
  const std::shared_ptr<ManagedRunContext>& shared_run() const { return run_; }

 private:
  boost::asio::awaitable<Result<providers::SessionReady, providers::ProviderError>> connect_relay(
      providers::SessionParams params, Sender<providers::ProviderEvent> events);
  void fail_run();
  void release_once();

  providers::ProviderOptions options_;
  account::AccountService service_;
  providers::EnvProviderKeys keys_;
  std::shared_ptr<ManagedRunContext> run_;
  ProviderFactory factory_;

  std::mutex installed_mutex_;
  // Kept until this object is dropped, also after close.
  std::unique_ptr<providers::TranslationProvider> installed_;
  std::atomic<bool> closed_ = false;
};

// The provider of a managed direction: joins the current start's run while
// it belongs to the same account, provider and mode and still has a live,
// unfailed provider; otherwise makes a new run. Fails with
// "托管翻译配置缺失" without the relay part of the options, with the text of
// signed_in_identity when nobody is signed in.
Result<std::unique_ptr<ManagedRelayProvider>> managed_translation_config(
    const account::AccountService& service, providers::ProviderKind kind, const providers::EnvProviderKeys& keys,
    const providers::ProviderOptions& options, store::NodePreference preference,
    ProviderFactory factory = default_provider_factory());

}  // namespace kelvra::app::managed
