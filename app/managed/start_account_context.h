#pragma once

// The record a start click makes, shared by the start prefetch (a worker
// thread) and the pre-session check of each direction (the session
// thread): the account and identity of the click, and the one profile read
// for this start, reused for 30 s.

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include <boost/asio/awaitable.hpp>

#include "app/account/account_service.h"
#include "app/session/start_admission.h"
#include "base/async_lock.h"
#include "providers/provider_kind.h"

namespace kelvra::app::managed {

inline constexpr std::chrono::seconds start_profile_window{30};

struct StartAccountContext final : session::StartAdmission {
  StartAccountContext(account::AccountService account, account::AccountIdentity identity,
                      account::MonotonicTime created_at)
      : account(std::move(account)), identity(std::move(identity)), created_at(created_at) {}

  const account::AccountService account;
  const account::AccountIdentity identity;
  const account::MonotonicTime created_at;

  // The outcome of the first start profile read, set once and never
  // cleared (a failure stays like a profile). Readers on any thread.
  std::optional<Result<account::Profile>> filled() const;
  void fill(Result<account::Profile> outcome) const;

  // Held by the one reader that fetches for the cell; others wait on their
  // own runtimes and then find it filled. A filler that is abandoned
  // releases it with the cell still empty.
  const AsyncLock fill_lock;

 private:
  mutable std::mutex mutex_;
  mutable std::optional<Result<account::Profile>> start_profile_;
};

// The record of a start click for the signed-in account; forgets the
// previous start's managed run. Fails with the text of signed_in_identity,
// or "账户状态已变化，请重试" while a sign-out is half done or the profile is
// another's.
Result<std::shared_ptr<const StartAccountContext>> begin_start_admission(const account::AccountService& service);

// The start's profile: through the cell while the record is younger than
// 30 whole seconds (at most one fetch per record), a fresh fetch after.
boost::asio::awaitable<Result<account::Profile>> read_start_profile(std::shared_ptr<const StartAccountContext> context);

// The start prefetch: checks the account, reads the start profile and,
// with `discover_node`, chooses the translation node in advance (whatever
// happens there, it goes on), then writes
// "KELVRA_START phase=prefetch elapsed_ms=". Account and profile failures
// are returned without that line.
boost::asio::awaitable<Status> run_start_prefetch(std::shared_ptr<const StartAccountContext> context, bool discover_node,
                                                  providers::ProviderKind provider);

// Discovers the "meeting" node with automatic choice and records it as the
// node in use (emptied when discovery failed) while the account is
// unchanged. Every outcome is consumed.
boost::asio::awaitable<void> prepare_start_node(account::AccountService service, providers::ProviderKind provider);

}  // namespace kelvra::app::managed
