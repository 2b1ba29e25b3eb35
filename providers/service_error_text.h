#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kelvra::providers {

// The most of a service's failure text that is kept; longer texts are cut on
// a character boundary and end in "…".
inline constexpr std::size_t service_failure_text_max = 4 * 1024;

// A service's own error text made fit to show and store: every occurrence of
// each of the session's secrets (the personal key, or the relay's access
// token), raw or with any of its characters JSON-escaped in any encoder's
// style (providers/json_unescaped.h), becomes "<redacted>",
// then redact_secrets hides credential-shaped values, then the text is cut to
// service_failure_text_max. Services echo request details, keys included, in
// their errors. Linear in the text's length.
//
// JSON's escapes are the forms an echo can really take: the services' texts
// arrive in JSON, and a JSON encoder may write any character of a secret as
// \uXXXX (and "/" as "\/"). Percent-encoding and HTML entities are not
// undone. Percent-encoding is for URLs, and the one secret sent in a URL,
// a Gemini key, is letters, digits, "-" and "_", which RFC 3986 leaves as
// they are (redact_secrets hides an echoed "key=" value besides); HTML
// escaping touches only & < > " and ', which no service key or token holds.
std::string clean_service_error_text(std::string_view text, std::span<const std::string> secrets);
std::string clean_service_error_text(std::string_view text, std::string_view secret);

}  // namespace kelvra::providers
