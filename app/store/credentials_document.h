#pragma once

#include <string>
#include <string_view>

#include "app/store/credentials.h"
#include "base/result.h"

namespace kelvra::app::store {

// The TOML text inside credentials.dpapi. The text holds secrets, so an
// error names only what went wrong, the key where one is at fault, and the
// line and column, never an excerpt of the text: kind InvalidInput, for
// text that is not TOML (a repeated key included) or a known key whose
// value is not a string. Keys other than the four are skipped. Nothing
// partial is returned.
Result<Credentials> read_credentials_document(std::string_view text);

// The four keys in declared order, each only when set; no key set gives an
// empty document.
std::string write_credentials_document(const Credentials& credentials);

}  // namespace kelvra::app::store
