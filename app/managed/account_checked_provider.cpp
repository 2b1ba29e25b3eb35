/*
 * Puts an account check in front of another provider's connect. session_access_context ties the
 * wrapper to the user signed in at that moment. connect then confirms that identity, reads a
 * profile, confirms the identity again and asks check_session_funds before the inner provider is
 * connected. Audio and close pass straight through to the inner provider. A refusal reaches the
 * caller as a protocol error with the text for the user.
 */
#include "app/managed/account_checked_provider.h"

#include <atomic>

#include "app/account/account_queries.h"
#include "app/account/profile_fetch.h"
#include "app/managed/managed_money.h"
#include "app/managed/managed_texts.h"
#include "base/log.h"

namespace kelvra::app::managed {
namespace {

using providers::ProviderError;
using ConnectResult = Result<providers::SessionReady, ProviderError>;

Failure<ProviderError> refuse(const std::string& text) { return fail(ProviderError::protocol(text)); }

class AccountCheckedProvider final : public providers::TranslationProvider {
 public:
  AccountCheckedProvider(account::AccountService service, account::AccountIdentity identity,
                         std::unique_ptr<providers::TranslationProvider> inner,
                         std::shared_ptr<const StartAccountContext> admission, bool personal, bool key_present,
                         providers::ProviderKind kind)
      : service_(std::move(service)),
        identity_(std::move(identity)),
        inner_(std::move(inner)),
        admission_(std::move(admission)),
        personal_(personal),
        key_present_(key_present),
        kind_(kind) {}

  boost::asio::awaitable<ConnectResult> connect(providers::SessionParams params,
                                                Sender<providers::ProviderEvent> events) override {
    const auto started = std::chrono::steady_clock::now();
    if (auto same = account::ensure_same_account(service_, identity_); !same) co_return refuse(same.error().user_text);
    auto profile = co_await read_profile();
    if (!profile) co_return refuse(profile.error().user_text);
    // Repeated because reading the profile suspends, and the user may have signed out or changed
    // meanwhile; the profile could then belong to somebody else.
    if (auto same = account::ensure_same_account(service_, identity_); !same) co_return refuse(same.error().user_text);
    // A close during the profile read reaches the inner provider before its connect. Without this
    // test the session would still be opened afterwards.
    if (closed_) co_return refuse(texts::translation_stopped);
    if (auto funds = check_session_funds(*profile, personal_, kind_, key_present_); !funds) {
      co_return refuse(funds.error().user_text);
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // Written only once the account phase has passed, and measures that phase without the inner
    // connect.
    log::failure("KELVRA_START phase=account elapsed_ms={}",
                 std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    co_return co_await inner_->connect(std::move(params), std::move(events));
  }

  Result<void, ProviderError> send_audio(providers::AudioFrame frame) override {
    return inner_->send_audio(std::move(frame));
  }

  void close() override {
    // Set before the inner close, so a connect still waiting for the profile finds it and stops.
    closed_ = true;
    inner_->close();
  }

 private:
  boost::asio::awaitable<Result<account::Profile>> read_profile() {
    // Without an admission the profile is fetched anew. With one, the identity recorded in it is
    // confirmed as well, in addition to the wrapper's own identity checked by connect.
    if (!admission_) co_return co_await account::refresh_profile(service_);
    if (auto same = account::ensure_same_account(admission_->account, admission_->identity); !same) {
      co_return fail(std::move(same.error()));
    }
    co_return co_await read_start_profile(admission_);
  }

  account::AccountService service_;
  account::AccountIdentity identity_;
  std::unique_ptr<providers::TranslationProvider> inner_;
  std::shared_ptr<const StartAccountContext> admission_;
  bool personal_;
  bool key_present_;
  providers::ProviderKind kind_;
  std::atomic<bool> closed_ = false;
};

}  // namespace

Status check_session_funds(const account::Profile& profile, bool personal, providers::ProviderKind kind,
                           bool key_present) {
  // NoProfile and NoPrice share the price text. The return after the switch also keeps a value
  // outside the cases from passing as success.
  switch (start_readiness(profile, personal, kind, key_present)) {
    case StartReadiness::Ready: return {};
    case StartReadiness::NoKey: return fail(ErrorKind::Refused, texts::personal_key_needed);
    case StartReadiness::LowBalance: return fail(ErrorKind::Refused, texts::balance_insufficient);
    case StartReadiness::NoProfile:
    case StartReadiness::NoPrice: break;
  }
  return fail(ErrorKind::Refused, texts::price_unavailable);
}

Result<std::unique_ptr<providers::TranslationProvider>> session_access_context(
    const account::AccountService& service, std::unique_ptr<providers::TranslationProvider> inner, bool personal,
    providers::ProviderKind kind, bool key_present, std::shared_ptr<const StartAccountContext> admission) {
  // Taken at set-up rather than in connect, so that a change of user between the two is noticed.
  auto identity = account::signed_in_identity(service);
  if (!identity) return fail(std::move(identity.error()));
  return std::unique_ptr<providers::TranslationProvider>(std::make_unique<AccountCheckedProvider>(
      service, std::move(*identity), std::move(inner), std::move(admission), personal, key_present, kind));
}

}  // namespace kelvra::app::managed
