#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvra::net {

// An RFC 9110 field name: one or more token characters.
bool valid_field_name(std::string_view name);

// A field value that cannot end its header line early: no control byte but
// tab (so no line break), no DEL; bytes from 0x80 up pass unchanged.
bool valid_field_value(std::string_view value);

// The value of the first field named `name` (any letter case) in a list of
// fields in the order they were sent.
std::optional<std::string> find_field(const std::vector<std::pair<std::string, std::string>>& fields,
                                      std::string_view name);

}  // namespace kelvra::net
