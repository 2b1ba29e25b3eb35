#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kelvra::providers {

// A service's own error text made fit to show and store: every occurrence of
// each of the session's secrets (the personal key, or the relay's access
// token) becomes "<redacted>", then redact_secrets hides credential-shaped
// values. Services echo request details, keys included, in their errors.
std::string clean_service_error_text(std::string_view text, std::span<const std::string> secrets);
std::string clean_service_error_text(std::string_view text, std::string_view secret);

}  // namespace kelvra::providers
