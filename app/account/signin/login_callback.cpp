/*
 * Turns the request line of one browser callback into a CallbackOutcome, using nothing but its
 * arguments. The line is split into method, target and version, the path is normalised and
 * compared, and the query is decoded into optional fields. The state is compared before the other
 * fields are interpreted, so a code or an error that comes with another state is refused and not
 * taken as this flow's result. Sign-in and linking then read the same fields by different rules.
 */
#include "app/account/signin/login_callback.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/ascii.h"

namespace kelvra::app::account {
namespace {

using Kind = CallbackOutcome::Kind;

constexpr std::string_view callback_invalid = "登录回调无效";
constexpr std::string_view state_mismatch = "登录状态不匹配";
constexpr std::string_view ticket_missing = "登录票据缺失";
constexpr std::string_view ticket_invalid = "登录票据无效";
constexpr std::string_view binding_invalid = "绑定回调无效";

CallbackOutcome invalid(std::string_view why) { return {Kind::Invalid, std::string(why)}; }

// Runs of blanks count as one separator, and blanks at either end add no part. The parts are views
// into `line` and last only as long as its text.
std::vector<std::string_view> split_whitespace(std::string_view line) {
  std::vector<std::string_view> parts;
  std::size_t index = 0;
  while (index < line.size()) {
    while (index < line.size() && is_ascii_space(line[index])) ++index;
    const std::size_t begin = index;
    while (index < line.size() && !is_ascii_space(line[index])) ++index;
    if (index > begin) parts.push_back(line.substr(begin, index - begin));
  }
  return parts;
}

bool is_single_dot(std::string_view segment) {
  return segment == "." || equals_ignoring_ascii_case(segment, "%2e");
}

// The length decides which spellings are possible: two characters for "..", four with one dot
// escaped, six with both escaped.
bool is_double_dot(std::string_view segment) {
  if (segment == "..") return true;
  if (segment.size() == 4) return equals_ignoring_ascii_case(segment, ".%2e") || equals_ignoring_ascii_case(segment, "%2e.");
  return segment.size() == 6 && equals_ignoring_ascii_case(segment, "%2e%2e");
}

// The path of a special URL as the URL standard's path state leaves it.
std::string normalised_path(std::string_view raw) {
  // `raw` must begin with a slash: the first character is dropped unseen, and substr would throw
  // on empty text. The segments collected below are views into `path`, so it must not change once
  // the backslashes are replaced.
  std::string path(raw);
  std::replace(path.begin(), path.end(), '\\', '/');
  std::vector<std::string_view> output;
  std::string_view rest = std::string_view(path).substr(1);
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    const bool last = slash == std::string_view::npos;
    if (is_double_dot(segment)) {
      if (!output.empty()) output.pop_back();
      // A dot segment at the end leaves an empty last segment, which keeps the final slash:
      // "/a/.." becomes "/", and "/kelvra/callback/." becomes "/kelvra/callback/", which is not
      // the callback path.
      if (last) output.emplace_back();
    } else if (is_single_dot(segment)) {
      if (last) output.emplace_back();
    } else {
      // Empty segments are kept, so "/kelvra//callback" does not collapse into the callback path.
      output.push_back(segment);
    }
    if (last) break;
    rest.remove_prefix(slash + 1);
  }
  std::string joined;
  for (const std::string_view segment : output) {
    joined += '/';
    joined += segment;
  }
  return joined;
}

int hex_value(char c) {
  if (is_ascii_digit(c)) return c - '0';
  const char lower = ascii_lower(c);
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

// "+" as a blank, then percent escapes; a "%" not followed by two hex
// digits stays as it is.
std::string form_decode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  // One pass only, so decoded text is not decoded again: "%2B" stays a plus, and "%2541" gives
  // "%41".
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char c = text[index];
    if (c == '+') {
      decoded += ' ';
    } else if (c == '%' && index + 2 < text.size() && hex_value(text[index + 1]) >= 0 &&
               hex_value(text[index + 2]) >= 0) {
      decoded += static_cast<char>(hex_value(text[index + 1]) * 16 + hex_value(text[index + 2]));
      index += 2;
    } else {
      decoded += c;
    }
  }
  return decoded;
}

bool valid_code(std::string_view code) {
  return code.size() == 43 &&
         std::all_of(code.begin(), code.end(), [](char c) { return is_ascii_alnum(c) || c == '-' || c == '_'; });
}

struct Query {
  std::optional<std::string> state;
  std::optional<std::string> error;
  std::optional<std::string> code;
};

// Nothing when a key is not allowed or comes twice.
std::optional<Query> read_query(std::string_view query, std::string_view code_key) {
  Query read;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (piece.empty()) continue;
    const std::size_t equals = piece.find('=');
    // Keys are decoded before they are compared, so "st%61te" fills `state`, and a plain "state"
    // after it counts as a second one. A key without "=" is present with an empty value.
    const std::string key = form_decode(piece.substr(0, equals));
    std::string value = equals == std::string_view::npos ? std::string() : form_decode(piece.substr(equals + 1));
    std::optional<std::string>* slot = key == "state"   ? &read.state
                                       : key == "error" ? &read.error
                                       : key == code_key ? &read.code
                                                         : nullptr;
    if (!slot || slot->has_value()) return std::nullopt;
    *slot = std::move(value);
  }
  return read;
}

CallbackOutcome sign_in_outcome(const Query& query) {
  // An error together with a code is contradictory and refused. Alone, "cancelled" is told apart
  // and every other value, an empty one included, is Failed.
  if (query.error) {
    if (query.code) return invalid(callback_invalid);
    return {*query.error == "cancelled" ? Kind::Cancelled : Kind::Failed, {}};
  }
  if (!query.code) return invalid(ticket_missing);
  if (!valid_code(*query.code)) return invalid(ticket_invalid);
  return {Kind::LoginCode, *query.code};
}

CallbackOutcome binding_outcome(const Query& query) {
  if (query.code) {
    if (query.error || !valid_code(*query.code)) return invalid(binding_invalid);
    return {Kind::BindingCode, *query.code};
  }
  if (!query.error) return invalid(binding_invalid);
  if (*query.error == "cancelled") return {Kind::Cancelled, {}};
  if (*query.error == "identity_conflict") return {Kind::IdentityConflict, {}};
  if (*query.error == "reauthentication_required") return {Kind::ReauthenticationRequired, {}};
  return {Kind::Failed, {}};
}

}  // namespace

CallbackOutcome parse_login_callback(std::string_view request_line, std::uint16_t port,
                                     std::string_view expected_state, bool binding) {
  const auto parts = split_whitespace(request_line);
  if (parts.size() != 3 || parts[0] != "GET" || parts[2] != "HTTP/1.1") return invalid(callback_invalid);
  const std::string_view target = parts[1];
  // A target that begins with "//" would name a host under the URL rules. The check also gives
  // normalised_path the leading slash it relies on.
  if (target.empty() || target.front() != '/' || target.starts_with("//")) return invalid(callback_invalid);
  // The scheme's default port is dropped by the URL rules, so it can never
  // be the explicit port the callback needs.
  if (port == 80) return invalid(callback_invalid);
  if (target.find('#') != std::string_view::npos) return invalid(callback_invalid);

  const std::size_t question = target.find('?');
  if (normalised_path(target.substr(0, question)) != "/kelvra/callback") return invalid(callback_invalid);
  const std::string_view query = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);

  // The other flow's code key is not allowed, so a "handoff_code" that reaches a linking flow
  // makes the whole query invalid.
  const auto read = read_query(query, binding ? "binding_code" : "handoff_code");
  if (!read) return invalid(callback_invalid);
  if (!read->state || *read->state != expected_state) return invalid(state_mismatch);
  return binding ? binding_outcome(*read) : sign_in_outcome(*read);
}

}  // namespace kelvra::app::account
