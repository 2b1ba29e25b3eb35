#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "app/account/account_records.h"
#include "app/account/node_records.h"
#include "base/async_lock.h"

namespace kelvra::app::account {

using MonotonicTime = std::chrono::steady_clock::time_point;

// Who is signed in: the profile's user id and the session generation. A
// flow notes it when it begins and compares it before it stores a result.
struct AccountIdentity {
  std::string user_id;
  std::uint64_t generation = 0;

  bool operator==(const AccountIdentity&) const = default;
};

// The last failed token-file operation, answered again until `until`.
struct TokenStoreFailure {
  std::string text;
  MonotonicTime until;
};

// Everything the program knows about the signed-in account. Lives behind
// the AccountService's mutex; times are on the monotonic clock.
struct AccountState {
  struct ProfileFetched {
    std::uint64_t generation = 0;
    MonotonicTime at;
  };

  // Present means signed in.
  std::optional<Profile> profile;
  std::optional<ProfileFetched> profile_fetched;
  // +1 at every adopted sign-in and every completed sign-out.
  std::uint64_t session_generation = 0;

  // Never written to disk; cleared together with its expiry.
  std::optional<std::string> access_token;
  std::optional<MonotonicTime> access_token_expires_at;
  // The one part of the session kept on disk (the token file).
  std::optional<std::string> refresh_token;
  // Kept until new tokens are stored, so every retry of one refresh sends
  // the same key.
  std::optional<std::string> refresh_idempotency_key;

  std::optional<TokenStoreFailure> token_store_failure;

  // New tokens are in memory but the refresh token is not yet in the file.
  bool tokens_unsaved = false;
  // The token file has not been read yet (it is read on first need).
  bool token_file_unread = false;
  // A sign-out dropped the access token but has not deleted the file yet.
  bool sign_out_incomplete = false;
  // The session lives in memory for this run only: signed in while the
  // keyring that seals the token file had not answered. The file (another
  // session's, or none) is neither written nor compared for it; its
  // sign-out deletes it.
  bool kept_for_this_run = false;

  // Serialises translation-node discovery; each fresh state gets its own,
  // so a discovery left over from a finished session never blocks the next.
  AsyncLock node_lock;
  // Node lists, probe results, the node in use and the current managed run.
  NodeRecords nodes;
};

// The signed-out state: nothing present, flags clear, generation 0.
AccountState reset_account_state();

}  // namespace kelvra::app::account
