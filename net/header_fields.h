#pragma once

#include <string_view>

namespace kelvra::net {

// An RFC 9110 field name: one or more token characters.
bool valid_field_name(std::string_view name);

// A field value that cannot end its header line early: no control byte but
// tab (so no line break), no DEL; bytes from 0x80 up pass unchanged.
bool valid_field_value(std::string_view value);

}  // namespace kelvra::net
