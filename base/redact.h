#pragma once

#include <string>
#include <string_view>

namespace kelvra {

// A copy of `text` in which the value after every credential prefix
// ("Authorization: Bearer ", "authorization: Bearer ", "X-Api-Key: ",
// "x-api-key: ", "key=") is replaced by "<redacted>". The value runs to the
// first white space, double quote, ampersand or apostrophe, or to the end.
// Every text that may carry a secret passes through here before it is logged,
// shown or stored. Never fails.
std::string redact_secrets(std::string_view text);

}  // namespace kelvra
