#include "providers/service_error_text.h"

#include <algorithm>
#include <vector>

#include "base/earliest_match.h"
#include "base/redact.h"
#include "base/unicode_text.h"
#include "providers/json_unescaped.h"

namespace kelvra::providers {
namespace {

constexpr std::string_view redacted = "<redacted>";
constexpr std::string_view cut_mark = "…";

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

std::string cut(std::string text) {
  if (text.size() <= service_failure_text_max) return text;
  text.resize(first_bytes_whole(text, service_failure_text_max).size());
  text.append(cut_mark);
  return text;
}

}  // namespace

std::string clean_service_error_text(std::string_view text, std::span<const std::string> secrets) {
  const std::vector<std::string_view> needles(secrets.begin(), secrets.end());
  // As written, and with the text's JSON escapes undone: each character of
  // a secret may have come raw or escaped, whatever the encoder's style.
  // Both, since a plain text's backslash is no escape.
  const JsonUnescaped unescaped(text);
  const std::vector<TextSpan> escaped = unescaped.original_spans(occurrences(unescaped.text(), needles));
  const std::string cleaned = replace_spans(text, merged(occurrences(text, needles), escaped));
  // Cut last: a cut before the cleaning could leave the start of a secret.
  return cut(redact_secrets(cleaned));
}

std::string clean_service_error_text(std::string_view text, std::string_view secret) {
  const std::string secrets[] = {std::string(secret)};
  return clean_service_error_text(text, secrets);
}

}  // namespace kelvra::providers
