#pragma once

#include <string>
#include <string_view>

#include "app/history/session_record.h"
#include "base/result.h"

namespace kelvra::app::history {

// The text of sessions/<id>.json: JSON indented by two spaces per level, one
// member or element per line, keys in declared order, "[]" for an empty
// array, no newline at the end. Token counters are written as floats with a
// fraction ("120.0"), and as null when absent or not finite; texts that are
// not UTF-8 are written with U+FFFD in place of the bad bytes.
std::string write_session_document(const Session& session);

// By the rules of app/json_fields.h: members in any order, unknown members
// skipped at every level; a key given twice, a missing required member, a
// value of the wrong type (a millisecond value that is negative, fractional,
// written with an exponent or past 64 bits included) or text that is not
// one JSON value fails the whole read (kind InvalidInput). Every record but
// a bill may also be an array of its values; a session array may end after
// its captions. Times take any RFC 3339 offset, a space for the "T" and
// trailing spaces, and are held in UTC.
Result<Session> read_session(std::string_view text);


}  // namespace kelvra::app::history
