#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvra::net {

// The reason phrase that RFC 9110 gives the status code, or nothing for a
// code it does not define.
std::optional<std::string_view> http_reason_phrase(unsigned status);

// "502 Bad Gateway"; a code without a phrase reads "599 <unknown status code>".
std::string http_status_line(unsigned status);

}  // namespace kelvra::net
