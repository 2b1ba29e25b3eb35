#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/formats/utc_time.h"

namespace kelvra::app::formats {

// "2025-03-01T08:15:30Z", with a fraction of 3, 6 or 9 digits when the
// sub-second part is a whole number of milliseconds, microseconds or neither.
std::string format_rfc3339_utc(UtcTime time);

// Any RFC 3339 date-time with a UTC offset ("Z" or "+08:00"), converted to
// UTC; fraction digits past nanoseconds are dropped. Nothing for anything
// else.
std::optional<UtcTime> parse_rfc3339(std::string_view text);

// "20250301T081530.123Z": the start time part of a session id.
std::string session_id_stamp(UtcTime time);

}  // namespace kelvra::app::formats
