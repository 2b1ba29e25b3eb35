#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include <boost/url/url.hpp>

#include "app/account/account_state.h"
#include "base/async_lock.h"
#include "base/clock.h"
#include "base/environment.h"
#include "base/result.h"
#include "base/timings.h"
#include "net/http_client.h"
#include "platform/secret_store.h"

namespace kelvra::app::account {

// What the account client uses of the rest of the program. The referenced
// objects must outlive every AccountService made with them.
struct AccountContext {
  const Environment& environment;
  const platform::SecretStore& secrets;
  const Clock& clock;
  const Timings& timings;
};

// The account client's handle: the service's base address, the shared HTTP
// client, the AccountState behind its mutex and the two one-permit locks.
// Copies are clones: they share everything but the base address, which is
// copied. Any thread.
//
// Lock order: an AsyncLock (profile_lock, a node lock, then refresh_lock,
// the innermost) before the state mutex, never the other way round. The
// mutex is held only for short copies and updates (with_state), never
// across a request, a file operation or a wait.
class AccountService {
 public:
  AccountService(boost::urls::url base_url, const AccountContext& context);

  const boost::urls::url& base_url() const { return base_url_; }
  const net::HttpClient& http() const { return shared_->http; }
  const AccountContext& context() const { return shared_->context; }
  MonotonicTime now() const { return shared_->context.clock.steady_now(); }

  // Held for a whole token refresh, adoption of sign-in tokens or sign-out.
  const AsyncLock& refresh_lock() const { return shared_->refresh_lock; }
  // Held for a whole profile fetch.
  const AsyncLock& profile_lock() const { return shared_->profile_lock; }

  // Whether the keyring that seals the token file has not answered in
  // time (the window then lets the user go on without it): a new sign-in
  // that cannot be stored meanwhile is kept for this run. Any thread.
  void set_keyring_unanswered(bool unanswered) const { shared_->keyring_unanswered = unanswered; }
  bool keyring_unanswered() const { return shared_->keyring_unanswered; }

  // Runs `change` on the state with the mutex held and returns its result.
  // C++ mutexes are not poisoned by a holder that throws, so the state
  // never becomes unavailable here.
  template <class Change>
  auto with_state(Change&& change) const {
    std::lock_guard lock(shared_->mutex);
    return std::forward<Change>(change)(shared_->state);
  }

 private:
  struct Shared {
    explicit Shared(const AccountContext& context);

    AccountContext context;
    net::HttpClient http;
    std::mutex mutex;
    AccountState state;
    AsyncLock refresh_lock;
    AsyncLock profile_lock;
    std::atomic<bool> keyring_unanswered = false;
  };

  boost::urls::url base_url_;
  std::shared_ptr<Shared> shared_;
};

// Builds the service once at start: the TLS library set up, the address of
// resolve_service_address, a client with the account request limit, the
// state of start (signed out, token file unread, generation 0) and two new
// locks. Failures carry the address texts.
Result<AccountService> create_account_service(const AccountContext& context);

}  // namespace kelvra::app::account
