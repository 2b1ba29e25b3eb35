/*
 * Answers questions about the account state and keeps its refresh token in step with the token
 * file. The file operations follow one pattern: ask the memo of the last failure, touch the file
 * with the state mutex released, remember the outcome, and then, where the state changes, lock
 * again and check that it still fits. That last check is needed because another thread may have
 * changed the state during the file access.
 */
#include "app/account/account_queries.h"

#include "app/account/account_texts.h"
#include "app/account/token_store.h"

namespace kelvra::app::account {
namespace {

// The remembered failure while it is fresh.
std::optional<Error> fresh_failure(const AccountState& state, MonotonicTime now) {
  // The bound is strict: at `until` itself the memo no longer counts and the file is tried again.
  if (state.token_store_failure && now < state.token_store_failure->until) {
    // Only the text was remembered, so a repeated failure has kind Io whatever kind it had at
    // first, for example Refused from check_refresh_token_unchanged.
    return make_error(ErrorKind::Io, state.token_store_failure->text);
  }
  return std::nullopt;
}

Status memo_check(const AccountService& service) {
  auto remembered = service.with_state([&](AccountState& state) { return fresh_failure(state, service.now()); });
  if (remembered) return fail(std::move(*remembered));
  return {};
}

// Remembers a failure or forgets the last one.
template <class T>
void remember(AccountService const& service, const Result<T>& outcome) {
  // Any success clears the memo, whichever file operation it came from; a failure replaces it and
  // starts a new waiting time from now.
  const MonotonicTime now = service.now();
  service.with_state([&](AccountState& state) {
    if (outcome) {
      state.token_store_failure.reset();
    } else {
      state.token_store_failure =
          TokenStoreFailure{outcome.error().user_text, now + service.context().timings.token_store_failure_memo};
    }
  });
}

bool kept_for_this_run(const AccountService& service) {
  return service.with_state([](AccountState& state) { return state.kept_for_this_run; });
}

}  // namespace

Result<AccountIdentity> signed_in_identity(const AccountService& service) {
  auto identity = service.with_state([](AccountState& state) -> std::optional<AccountIdentity> {
    if (!state.profile) return std::nullopt;
    // Id and generation are copied under one lock, so they describe the same session when
    // ensure_same_account compares them later.
    return AccountIdentity{state.profile->user.id, state.session_generation};
  });
  if (!identity) return fail(ErrorKind::Refused, texts::sign_in_first);
  return std::move(*identity);
}

Status ensure_same_account(const AccountService& service, const AccountIdentity& identity) {
  const bool same = service.with_state([&](AccountState& state) {
    // The user id alone is not enough: the same user under another generation counts as switched.
    return state.profile && state.session_generation == identity.generation &&
           state.profile->user.id == identity.user_id;
  });
  if (!same) return fail(ErrorKind::Refused, texts::account_switched);
  return {};
}

std::optional<AccountIdentity> signed_in_user(const AccountService& service) {
  return service.with_state([](AccountState& state) -> std::optional<AccountIdentity> {
    // Stricter than signed_in_identity, which still gives an identity while a sign-out is
    // incomplete.
    if (!state.profile || state.sign_out_incomplete) return std::nullopt;
    return AccountIdentity{state.profile->user.id, state.session_generation};
  });
}

std::optional<Profile> account_snapshot(const AccountService& service) {
  return service.with_state([](AccountState& state) { return state.profile; });
}

std::optional<std::string> cached_access_token(const AccountService& service) {
  const MonotonicTime now = service.now();
  return service.with_state([&](AccountState& state) -> std::optional<std::string> {
    // A token without a known expiry counts as unusable. With expiry 100, it is given out at 99
    // and no longer at 100.
    if (state.sign_out_incomplete || state.tokens_unsaved || !state.access_token_expires_at ||
        now >= *state.access_token_expires_at) {
      return std::nullopt;
    }
    return state.access_token;
  });
}

void discard_access_token(const AccountService& service, std::string_view token) {
  service.with_state([&](AccountState& state) {
    // A caller may report a token that has been replaced meanwhile; the comparison keeps the newer
    // one. An absent token matches nothing, so a second call is harmless.
    if (state.access_token == token) {
      state.access_token.reset();
      state.access_token_expires_at.reset();
    }
  });
}

Status load_stored_session(const AccountService& service) {
  // Once the file has been read, later calls return here without asking the memo or the file.
  if (!service.with_state([](AccountState& state) { return state.token_file_unread; })) return {};
  if (auto status = memo_check(service); !status) return status;
  const AccountContext& context = service.context();
  auto read = read_token_file(context.environment, context.secrets, service.base_url());
  remember(service, read);
  if (!read) return fail(std::move(read.error()));
  service.with_state([&](AccountState& state) {
    // Tested again because the lock was released during the read. If another thread has loaded the
    // file or new tokens wait to be saved, this result is dropped and the call still succeeds.
    if (state.token_file_unread && !state.tokens_unsaved) {
      state.refresh_token = std::move(*read);
      state.token_file_unread = false;
    }
  });
  return {};
}

Status store_session_tokens(const AccountService& service) {
  struct Pending {
    bool unsaved = false;
    std::optional<std::string> token;
  };
  // Flag and token are copied together, so the token written below is the one the flag spoke of.
  const Pending pending = service.with_state([](AccountState& state) {
    // A session kept for this run stays in memory, refreshed tokens too.
    if (state.kept_for_this_run) state.tokens_unsaved = false;
    return Pending{state.tokens_unsaved, state.refresh_token};
  });
  if (!pending.unsaved) return {};
  if (!pending.token) return fail(ErrorKind::Internal, texts::state_unavailable);
  if (auto status = memo_check(service); !status) return status;
  const AccountContext& context = service.context();
  Status stored = store_token_file(context.environment, context.secrets, service.base_url(), *pending.token);
  remember(service, stored);
  if (!stored) return stored;
  service.with_state([&](AccountState& state) {
    // If token A was written while B replaced it in memory, the flag stays set, so a later call
    // writes B.
    if (state.refresh_token == pending.token) state.tokens_unsaved = false;
  });
  return {};
}

Status check_refresh_token_unchanged(const AccountService& service, const std::string& refresh_token) {
  // The file is not this session's.
  if (kept_for_this_run(service)) return {};
  if (auto status = memo_check(service); !status) return status;
  const AccountContext& context = service.context();
  auto read = read_token_file(context.environment, context.secrets, service.base_url());
  // Starts as success, so a matching token also clears the memo. A mismatch is remembered like a
  // read failure, and the other file operations answer with it while it is fresh.
  Status outcome;
  if (!read) {
    outcome = fail(std::move(read.error()));
  } else if (*read != refresh_token) {
    outcome = fail(ErrorKind::Refused, texts::state_unavailable);
  }
  remember(service, outcome);
  return outcome;
}

Status clear_stored_session(const AccountService& service) {
  // Also for a session kept for this run: the user signs out of the saved
  // one too, and removing the file needs no keyring.
  if (auto status = memo_check(service); !status) return status;
  // The tokens and profile in memory stay as they are; only the file and the memo are touched.
  Status deleted = delete_token_file(service.context().environment, service.base_url());
  remember(service, deleted);
  return deleted;
}

}  // namespace kelvra::app::account
