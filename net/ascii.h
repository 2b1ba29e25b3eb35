#pragma once

#include <string_view>

namespace kelvra::net {

// Header names and host names compare without regard to ASCII letter case.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace kelvra::net
