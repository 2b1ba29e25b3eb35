#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvra::providers {

// The ways a service's JSON encoder may write `secret` inside a string, the
// raw bytes first: "/" as "\/" or not; < > & ' + ` " as \u escapes in lower-
// or upper-case hex or not; everything past ASCII as \u escapes (surrogate
// pairs past U+FFFF) in lower- or upper-case hex or not; quote, backslash and
// control characters escaped as JSON requires. Each combination once; none
// for an empty secret.
std::vector<std::string> json_escaped_forms(std::string_view secret);

}  // namespace kelvra::providers
