#pragma once

#include "app/store/credentials.h"
#include "base/clock.h"
#include "base/environment.h"
#include "base/result.h"
#include "platform/secret_store.h"

namespace kelvra::app::store {

// credentials.dpapi in the data folder (the name is kept from the Windows
// program): the credentials document protected by `secrets` as one blob.
// The store keeps nothing between calls; the caller keeps the record behind
// its own lock, so two saves never overlap.

// A missing file gives a record with no key and creates nothing. Any other
// failure is an error (kind Io or InvalidInput) whose text holds no key:
// the file is not a regular file or cannot be read, the blob does not open
// (changed, another user's, no user key), the plain text is not UTF-8 or
// not a credentials document. Never writes.
Result<Credentials> load_credentials(const Environment& environment, const platform::SecretStore& secrets);

// Protects the whole document in memory (nothing is written when that
// fails), creates the data folder (0700) when missing, writes the blob to a
// new "credentials.<pid>.<ns since 1970>.tmp" (0600, exclusive creation),
// flushes it and renames it over credentials.dpapi, then flushes the
// folder. On failure the previous file is untouched; a temporary file left
// by a failed write or rename stays.
Status save_credentials(const Credentials& credentials, const Environment& environment,
                        const platform::SecretStore& secrets, const Clock& clock = Clock::system());

}  // namespace kelvra::app::store
