/*
 * Runs a translation session through a managed relay node on behalf of the signed-in account. The
 * config function joins or creates a run shared by providers of the same account, service and
 * mode, and counts each provider in it. Connecting then finds a node, gets an access token, builds
 * the relay address and hands over to an inner provider made by the factory. One failed connect
 * marks the whole run failed, so its other providers refuse audio and later ones get a new run.
 * Each provider gives up its count once, however it ends.
 */
#include "app/managed/managed_relay_provider.h"

#include "app/account/account_queries.h"
#include "app/account/token_upkeep.h"
#include "app/managed/managed_texts.h"
#include "app/managed/node_discovery.h"
#include "app/managed/node_rules.h"

namespace kelvra::app::managed {
namespace {

using providers::ProviderError;
using ConnectResult = Result<providers::SessionReady, ProviderError>;

Failure<ProviderError> refuse(const std::string& text) { return fail(ProviderError::protocol(text)); }

}  // namespace

ProviderFactory default_provider_factory() {
  return [](providers::ProviderKind kind, const providers::EnvProviderKeys& keys,
            const providers::ProviderOptions& options) {
    return providers::create_provider(kind, keys, options);
  };
}

// Keeps the node's host and port but replaces its path and drops query and fragment. For the name
// doubao, an https origin becomes a wss address with the path /v1/proxy/doubao/realtime; any other
// scheme becomes ws.
Result<std::string> relay_address(const boost::urls::url& node_origin, std::string_view provider_name) {
  boost::urls::url address = node_origin;
  address.set_path("/v1/proxy/" + std::string(provider_name) + "/realtime");
  address.remove_query();
  address.remove_fragment();
  address.set_scheme(address.scheme_id() == boost::urls::scheme::https ? "wss" : "ws");
  if (!address.has_authority() || address.encoded_host().empty()) {
    return fail(ErrorKind::InvalidInput, texts::relay_address_invalid);
  }
  return std::string(address.buffer());
}

ManagedRelayProvider::ManagedRelayProvider(providers::ProviderOptions options, account::AccountService service,
                                           providers::EnvProviderKeys keys, std::shared_ptr<ManagedRunContext> run,
                                           ProviderFactory factory)
    : options_(std::move(options)),
      service_(std::move(service)),
      keys_(std::move(keys)),
      run_(std::move(run)),
      factory_(std::move(factory)) {}

ManagedRelayProvider::~ManagedRelayProvider() { release_once(); }

void ManagedRelayProvider::release_once() {
  // Close, a failed connect and the destructor all come here; the exchange lets only the first
  // lower the count, which would otherwise drop below the providers still in use.
  if (!closed_.exchange(true)) --run_->live_uses;
}

void ManagedRelayProvider::fail_run() {
  run_->connection_failed = true;
  service_.with_state([&](account::AccountState& state) {
    // Probe results are dropped so the next run does not reuse them, but only while the same
    // sign-in lasts; a newer one keeps its own.
    if (state.session_generation == run_->generation) state.nodes.probes.reset();
  });
  {
    std::lock_guard lock(installed_mutex_);
    if (installed_) installed_->close();
  }
  release_once();
}

boost::asio::awaitable<ConnectResult> ManagedRelayProvider::connect(providers::SessionParams params,
                                                                    Sender<providers::ProviderEvent> events) {
  {
    std::lock_guard lock(installed_mutex_);
    // This refusal returns before fail_run, so a repeated connect does not bring down a run that
    // others share.
    if (closed_ || installed_) co_return refuse(texts::session_closed_or_started);
  }
  auto outcome = co_await connect_relay(std::move(params), std::move(events));
  if (!outcome) fail_run();
  co_return outcome;
}

boost::asio::awaitable<ConnectResult> ManagedRelayProvider::connect_relay(providers::SessionParams params,
                                                                          Sender<providers::ProviderEvent> events) {
  // Taken from the run, not the current sign-in, so the checks below notice when the account has
  // changed during a wait.
  const account::AccountIdentity identity{run_->user_id, run_->generation};
  auto node = co_await discover_translation_node(service_, *run_);
  if (!node) co_return refuse(node.error().user_text);
  auto token = co_await account::ensure_access_token(service_);
  if (!token) co_return refuse(token.error().user_text);
  if (auto same = account::ensure_same_account(service_, identity); !same) co_return refuse(same.error().user_text);
  auto origin = validate_node_url(*node);
  if (!origin) co_return refuse(origin.error().user_text);
  auto address = relay_address(*origin, providers::provider_service_name(run_->provider));
  if (!address) co_return refuse(address.error().user_text);

  // The token and address go into a copy, leaving options_ as it was given. Relay options must be
  // present, which managed_translation_config checks before it builds a provider.
  providers::ProviderOptions options = options_;
  options.relay->url = std::move(*address);
  options.relay->access_token = std::move(*token);
  options.relay->session_run = run_->run_id;
  // A close during the waits above found no inner provider to close and only set closed_, so it is
  // noticed here.
  if (closed_) co_return refuse(texts::translation_stopped);

  providers::TranslationProvider* provider = nullptr;
  {
    // The lock covers only the installation, because a mutex must not stay held across co_await.
    // Once installed, the inner provider can be reached by close while it is still connecting; the
    // raw pointer stays good because installed_ is not reset here.
    std::lock_guard lock(installed_mutex_);
    installed_ = factory_(run_->provider, keys_, options);
    provider = installed_.get();
  }
  auto ready = co_await provider->connect(std::move(params), std::move(events));
  if (!ready) co_return fail(std::move(ready.error()));
  // Connecting may take long enough for a sign-out, a close or another provider's failure, so a
  // ready session is still refused if any of these happened. The refusal makes connect call
  // fail_run, which closes the inner provider.
  if (auto same = account::ensure_same_account(service_, identity); !same) co_return refuse(same.error().user_text);
  if (closed_ || run_->connection_failed) co_return refuse(texts::run_stopped);
  co_return ready;
}

Result<void, ProviderError> ManagedRelayProvider::send_audio(providers::AudioFrame frame) {
  // The run's flag is checked too, so a failure in one provider stops audio in the others that
  // share the run.
  if (closed_ || run_->connection_failed) return refuse(texts::run_stopped);
  std::lock_guard lock(installed_mutex_);
  if (installed_) return installed_->send_audio(std::move(frame));
  return refuse(texts::translation_not_started);
}

void ManagedRelayProvider::close() {
  {
    std::lock_guard lock(installed_mutex_);
    if (installed_) installed_->close();
  }
  release_once();
}

Result<std::unique_ptr<ManagedRelayProvider>> managed_translation_config(const account::AccountService& service,
                                                                         providers::ProviderKind kind,
                                                                         const providers::EnvProviderKeys& keys,
                                                                         const providers::ProviderOptions& options,
                                                                         store::NodePreference preference,
                                                                         ProviderFactory factory) {
  if (!options.relay) return fail(ErrorKind::InvalidInput, texts::managed_config_missing);
  auto identity = account::signed_in_identity(service);
  if (!identity) return fail(std::move(identity.error()));

  // Looking up, counting and storing the run happen in one with_state call, so that two starts do
  // not each create their own. The state holds the run weakly; the providers' shared pointers keep
  // it alive.
  auto run = service.with_state([&](account::AccountState& state) {
    auto current = state.nodes.managed_run.lock();
    // A run whose count has reached 0 is not joined again, even if a closed provider still keeps
    // the object alive.
    const bool joinable = current && current->user_id == identity->user_id &&
                          current->generation == identity->generation && current->provider == kind &&
                          current->mode == options.relay->mode && current->live_uses != 0 &&
                          !current->connection_failed;
    if (!joinable) {
      current = make_managed_run(*identity, options.relay->mode, preference, kind);
    }
    // Counted before the provider exists; its release_once takes this use back.
    ++current->live_uses;
    state.nodes.managed_run = current;
    return current;
  });
  return std::make_unique<ManagedRelayProvider>(options, service, keys, std::move(run), std::move(factory));
}

}  // namespace kelvra::app::managed
