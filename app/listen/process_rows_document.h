#pragma once

#include <string_view>
#include <vector>

#include "app/listen/process_rows.h"
#include "base/result.h"

namespace kelvra::app::listen {

// The capture program's "--list" output: one JSON array of rows (each an
// object, or an array of its five values), read by the rules of
// app/json_fields.h. One faulty row, or anything but whitespace after the
// array, fails the whole list (kind InvalidInput, with the fault's line and
// column); an empty array is an empty list.
Result<std::vector<ProcessRow>> read_process_rows(std::string_view text);

}  // namespace kelvra::app::listen
