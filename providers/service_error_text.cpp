#include "providers/service_error_text.h"

#include <algorithm>
#include <vector>

#include "base/earliest_match.h"
#include "base/redact.h"
#include "base/unicode_text.h"
#include "providers/secret_search_text.h"

namespace kelvra::providers {
namespace {

constexpr std::string_view redacted = "<redacted>";

// Every occurrence of the needles in `text`, left to right, none
// overlapping the one before.
std::vector<TextSpan> occurrences(std::string_view text, std::span<const std::string_view> needles) {
  std::vector<TextSpan> found;
  EarliestMatch matches(text, needles);
  std::size_t position = 0;
  while (auto match = matches.next(position)) {
    position = match->at + needles[match->needle].size();
    found.push_back(TextSpan{match->at, position});
  }
  return found;
}

// The union of two sorted span lists: overlapping spans become one,
// touching ones stay apart.
std::vector<TextSpan> merged(const std::vector<TextSpan>& a, const std::vector<TextSpan>& b) {
  std::vector<TextSpan> out;
  out.reserve(a.size() + b.size());
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    const TextSpan next = j == b.size() || (i < a.size() && a[i].begin <= b[j].begin) ? a[i++] : b[j++];
    if (!out.empty() && next.begin < out.back().end) {
      out.back().end = std::max(out.back().end, next.end);
    } else {
      out.push_back(next);
    }
  }
  return out;
}

// `text` with each span replaced, in one pass.
std::string replace_spans(std::string_view text, const std::vector<TextSpan>& spans) {
  std::string output;
  output.reserve(text.size());
  std::size_t position = 0;
  for (const TextSpan& span : spans) {
    output.append(text.substr(position, span.begin - position));
    output.append(redacted);
    position = span.end;
  }
  output.append(text.substr(position));
  return output;
}

// Every secret, in any form it may be echoed in, replaced; then the
// credential shapes.
std::string hidden(std::string_view text, std::span<const std::string_view> needles) {
  // As written, and as it reads once escapes are undone and invisible
  // characters dropped: each character of a secret may have come raw or
  // escaped, whatever the encoder's style. Both, since a plain text's
  // backslash is no escape.
  const SecretSearchText searched(text);
  const std::vector<TextSpan> echoed = searched.original_spans(occurrences(searched.text(), needles));
  return redact_secrets(replace_spans(text, merged(occurrences(text, needles), echoed)));
}

}  // namespace

std::string clean_service_error_text(std::string_view text, std::span<const std::string> secrets,
                                     std::size_t characters_max) {
  const std::vector<std::string_view> needles(secrets.begin(), secrets.end());
  // Hidden before the cut, so that no start of a secret survives it; once
  // more after escaping, in case the escapes spell one. A joiner the safe
  // form kept beside what was hidden then joins nothing, and is escaped too.
  return visible_text(hidden(shown_text(hidden(text, needles), characters_max), needles));
}

std::string clean_service_error_text(std::string_view text, std::string_view secret) {
  const std::string secrets[] = {std::string(secret)};
  return clean_service_error_text(text, secrets);
}

}  // namespace kelvra::providers
