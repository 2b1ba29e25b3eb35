// A service's failure text with a secret in it, in any escaping: the first
// byte gives the secret's length, the secret follows, the text is the rest.
// No raw copy of the secret survives the cleaning; the spans mapped back
// from the unescaped copy lie in the text, in order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "providers/json_unescaped.h"
#include "providers/service_error_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvra::providers;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t secret_size = std::min<std::size_t>(data[0] % 17, input.size());
  const std::string secret(input.substr(0, secret_size));
  const std::string_view text = input.substr(secret_size);

  const JsonUnescaped unescaped(text);
  const std::string& copy = unescaped.text();
  std::vector<TextSpan> spans;
  for (std::size_t at = 0; at < copy.size(); at += 7) spans.push_back({at, std::min(at + 5, copy.size())});
  std::size_t last_end = 0;
  for (const TextSpan& span : unescaped.original_spans(spans)) {
    if (span.begin > span.end || span.end > text.size() || span.end < last_end) __builtin_trap();
    last_end = span.end;
  }

  const std::string cleaned = clean_service_error_text(text, secret);
  // Every raw occurrence overlaps a replaced span, so none is left whole;
  // only a secret that could be read in "<redacted>" or across it or "…"
  // may be seen anew.
  const bool plain = !secret.empty() && secret.find_first_of("<>\xE2") == std::string::npos &&
                     std::string_view("redacted").find(secret) == std::string_view::npos;
  if (plain && cleaned.find(secret) != std::string::npos) __builtin_trap();
  if (cleaned.size() > service_failure_text_max + 3) __builtin_trap();
  return 0;
}
