#include "providers/service_error_text.h"

#include "base/redact.h"

namespace kelvra::providers {
namespace {

void replace_every(std::string& text, std::string_view secret) {
  constexpr std::string_view redacted = "<redacted>";
  if (secret.empty()) return;
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + redacted.size())) {
    text.replace(at, secret.size(), redacted);
  }
}

}  // namespace

std::string clean_service_error_text(std::string_view text, std::span<const std::string> secrets) {
  std::string cleaned(text);
  for (const std::string& secret : secrets) replace_every(cleaned, secret);
  return redact_secrets(cleaned);
}

std::string clean_service_error_text(std::string_view text, std::string_view secret) {
  std::string cleaned(text);
  replace_every(cleaned, secret);
  return redact_secrets(cleaned);
}

}  // namespace kelvra::providers
