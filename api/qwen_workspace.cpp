/*
 * Checks workspace ids and extracts one from pasted text. The text is first tried as a bare id;
 * failing that, it is split as an address, its scheme, user information and port are checked, and
 * a known host suffix is cut off. What is left must pass the same id check, so both ways give ids
 * of one form.
 */
#include "api/qwen_workspace.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/unicode.h"

namespace kelvra::api {
namespace {

bool is_scheme(std::string_view scheme) {
  if (scheme.empty() || !is_ascii_alpha(scheme.front())) return false;
  return std::all_of(scheme.begin(), scheme.end(),
                     [](char c) { return is_ascii_alnum(c) || c == '+' || c == '-' || c == '.'; });
}

// Only the parts of an address the workspace rule looks at: scheme, whether
// there is user information, host and port. Path, query and fragment are
// ignored.
struct Authority {
  std::string scheme;
  bool has_user_info = false;
  std::string host;
  // A view into the address given to parse_authority, which must outlive this struct; scheme and
  // host are lower-cased copies.
  std::string_view port;
};

std::optional<Authority> parse_authority(std::string_view address) {
  const auto separator = address.find("://");
  if (separator == std::string_view::npos) return std::nullopt;
  Authority parsed;
  const std::string_view scheme = address.substr(0, separator);
  if (!is_scheme(scheme)) return std::nullopt;
  parsed.scheme = ascii_lower(scheme);

  std::string_view authority = address.substr(separator + 3);
  // This cut must come before the searches for "@" and ":", or such a character in a path or query
  // would be taken for user information or a port.
  authority = authority.substr(0, authority.find_first_of("/?#\\"));
  // The last "@" counts, so user information that itself contains one is removed whole.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    parsed.has_user_info = true;
    authority.remove_prefix(at + 1);
  }
  if (authority.starts_with('[')) return std::nullopt;  // an IP literal is never a workspace host
  if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
    parsed.port = authority.substr(colon + 1);
    authority = authority.substr(0, colon);
    if (!std::all_of(parsed.port.begin(), parsed.port.end(), is_ascii_digit)) {
      return std::nullopt;
    }
  }
  if (authority.empty()) return std::nullopt;
  parsed.host = ascii_lower(authority);
  return parsed;
}

constexpr std::array<std::string_view, 4> workspace_host_suffixes = {
    qwen_beijing_workspace_host_suffix, qwen_intl_workspace_host_suffix, qwen_older_workspace_host_suffixes[0],
    qwen_older_workspace_host_suffixes[1]};

bool is_default_https_port(std::string_view port) {
  // An empty port after the colon counts as none; leading zeros name the same number.
  while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);
  return port.empty() || port == "443";
}

}  // namespace

bool is_valid_qwen_workspace_id(std::string_view text) {
  if (text.empty() || text.size() > 63) return false;
  if (text.front() == '-' || text.back() == '-') return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

std::optional<std::string> normalize_qwen_workspace_id(std::string_view text) {
  const std::string_view trimmed = trim_unicode_white_space(text);
  if (is_valid_qwen_workspace_id(trimmed)) return std::string(trimmed);
  if (trimmed.empty()) return std::nullopt;

  const std::string address = trimmed.find("://") != std::string_view::npos
                                  ? std::string(trimmed)
                                  : "https://" + std::string(trimmed);
  const auto parsed = parse_authority(address);
  if (!parsed) return std::nullopt;
  if (parsed->scheme != "https" && parsed->scheme != "wss") return std::nullopt;
  if (parsed->has_user_info || !is_default_https_port(parsed->port)) return std::nullopt;
  const std::string_view host = parsed->host;
  // None of the four suffixes ends with another, so a host matches at most one and their order
  // does not matter.
  const auto suffix = std::find_if(workspace_host_suffixes.begin(), workspace_host_suffixes.end(),
                                   [&](std::string_view candidate) { return host.ends_with(candidate); });
  if (suffix == workspace_host_suffixes.end()) return std::nullopt;
  const std::string_view id = host.substr(0, host.size() - suffix->size());
  // Refuses an empty rest, when the host had nothing before the suffix but an empty label, and a
  // rest with a dot such as "a.b".
  if (!is_valid_qwen_workspace_id(id)) return std::nullopt;
  return std::string(id);
}

}  // namespace kelvra::api
