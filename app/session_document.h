#pragma once

#include <string>
#include <string_view>

#include "app/session_record.h"
#include "base/result.h"

namespace kelvra::app {

// The text of sessions/<id>.json: JSON indented by two spaces per level, one
// member or element per line, keys in declared order, "[]" for an empty
// array, no newline at the end. Token counters are written as floats with a
// fraction ("120.0"), and as null when absent or not finite; texts that are
// not UTF-8 are written with U+FFFD in place of the bad bytes.
std::string write_session_document(const Session& session);

// Members in any order; unknown members are skipped at every level. A key
// given twice in one object, a missing required member, a value of the
// wrong type (a millisecond value that is negative, fractional or past 64
// bits included) or text that is not JSON fails the whole read (kind
// InvalidInput, naming the key). Times take any RFC 3339 offset and are
// held in UTC.
Result<Session> read_session_document(std::string_view text);

}  // namespace kelvra::app
