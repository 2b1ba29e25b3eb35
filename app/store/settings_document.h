#pragma once

#include <string>
#include <string_view>

#include "app/store/settings.h"
#include "base/result.h"

namespace kelvra::app::store {

// The settings record from the text of settings.toml, with the rules for
// keys that older files lack, the volume limits and the workspace id
// normalised. Unknown keys are skipped at every level; any syntax error,
// wrong type, out-of-range integer, unknown enumeration name or missing
// required key fails the whole read (kind InvalidInput; the text names the
// key path and position). Receipts are returned as stored.
Result<Settings> read_settings_document(std::string_view text);

// The whole document text: every key in declared order, plain values before
// sections. Texts that are not UTF-8 are written with U+FFFD in place of the
// bad bytes. Fails (kind Io) only when an unsigned 64-bit time is above the
// largest TOML integer.
Result<std::string> write_settings_document(const Settings& settings);

}  // namespace kelvra::app::store
