#include "providers/service_error_text.h"

#include <vector>

#include "base/earliest_match.h"
#include "base/redact.h"
#include "base/unicode_text.h"
#include "providers/json_escaped_forms.h"

namespace kelvra::providers {
namespace {

constexpr std::string_view redacted = "<redacted>";
constexpr std::string_view cut_mark = "…";

// One pass: the kept spans and the replacements are appended in order.
std::string replace_every(std::string_view text, std::span<const std::string_view> secrets) {
  std::string output;
  output.reserve(text.size());
  EarliestMatch matches(text, secrets);
  std::size_t position = 0;
  while (auto match = matches.next(position)) {
    output.append(text.substr(position, match->at - position));
    output.append(redacted);
    position = match->at + secrets[match->needle].size();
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
  std::vector<std::string> forms;
  for (const std::string& secret : secrets) {
    for (std::string& form : json_escaped_forms(secret)) forms.push_back(std::move(form));
  }
  const std::vector<std::string_view> needles(forms.begin(), forms.end());
  // Cut last: a cut before the cleaning could leave the start of a secret.
  return cut(redact_secrets(replace_every(text, needles)));
}

std::string clean_service_error_text(std::string_view text, std::string_view secret) {
  const std::string secrets[] = {std::string(secret)};
  return clean_service_error_text(text, secrets);
}

}  // namespace kelvra::providers
