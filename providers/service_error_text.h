#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kelvra::providers {

// The most characters of a service's failure text that are kept; longer
// texts are cut on a character boundary and end in "…".
inline constexpr std::size_t service_failure_characters_max = 4 * 1024;

// A service's own error text made fit to show and store: every occurrence of
// each of the session's secrets (the personal key, or the relay's access
// token), raw, with any of its characters JSON-escaped in any encoder's
// style, or with default-ignorable characters inserted (raw or escaped;
// providers/secret_search_text.h), becomes "<redacted>", then
// redact_secrets hides credential-shaped values, then the text is cut to
// `characters_max` and shown in its safe form (shown_text: controls, line
// ends, direction and invisible characters escaped); the escaped text is
// cleaned once more, since an escape's letter may complete a secret ("\r"
// before "t-…"). Services echo request details, keys included, in their
// errors. Linear in the text's length.
//
// JSON's escapes are the forms an echo can really take: the services' texts
// arrive in JSON, and a JSON encoder may write any character of a secret as
// \uXXXX (and "/" as "\/"). Percent-encoding and HTML entities are not
// undone. Percent-encoding is for URLs, and the one secret sent in a URL,
// a Gemini key, is letters, digits, "-" and "_", which RFC 3986 leaves as
// they are (redact_secrets hides an echoed "key=" value besides); HTML
// escaping touches only & < > " and ', which no service key or token holds.
std::string clean_service_error_text(std::string_view text, std::span<const std::string> secrets,
                                     std::size_t characters_max = service_failure_characters_max);
std::string clean_service_error_text(std::string_view text, std::string_view secret);

}  // namespace kelvra::providers
