// A service's failure text with a secret in it, in any escaping: the first
// byte gives the secret's length, the secret follows, the text is the rest.
// No copy of the secret survives the cleaning, raw or as it reads with its
// escapes undone and invisible characters dropped, and no default-ignorable
// character is left raw; the spans mapped back from the search copy lie in
// the text, in order. Invisible characters stay raw only where they join
// real text, as the Unicode data has it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.h"
#include "base/unicode_text.h"
#include "providers/secret_search_text.h"
#include "providers/service_error_text.h"
#include "testing/joining_oracle.h"

namespace {
const kelvra::testing::JoiningOracle* oracle = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const kelvra::testing::JoiningOracle loaded;
  if (!loaded.loaded()) __builtin_trap();  // scripts/setup.sh installs unicode-data
  oracle = &loaded;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvra::providers;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t secret_size = std::min<std::size_t>(data[0] % 17, input.size());
  const std::string secret(input.substr(0, secret_size));
  const std::string_view text = input.substr(secret_size);

  const SecretSearchText unescaped(text);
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
  // A backslash of the secret may start an escape with what follows it.
  const bool has_backslash = secret.find('\\') != std::string::npos;
  if (plain && !has_backslash && SecretSearchText(cleaned).text().find(secret) != std::string::npos) __builtin_trap();
  if (!oracle->shows_plainly(cleaned)) __builtin_trap();
  // Each character kept becomes at most "\u{e0fff}", and "…" may follow.
  if (cleaned.size() > 9 * service_failure_characters_max + 3) __builtin_trap();
  return 0;
}
