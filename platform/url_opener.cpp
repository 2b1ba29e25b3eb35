/*
 * Decides whether an address may go to the browser and passes only accepted ones on to the launch
 * step of the derived class.
 */
#include "platform/url_opener.h"

#include <algorithm>

#include "base/ascii.h"

namespace kelvra::platform {

bool browser_address_allowed(std::string_view address) {
  constexpr std::string_view scheme = "https://";
  if (address.size() > browser_address_limit || address.size() <= scheme.size()) return false;
  if (!equals_ignoring_ascii_case(address.substr(0, scheme.size()), scheme)) return false;
  // Bytes from 0x80 up fail whether char is signed (negative) or unsigned (above 0x7f).
  if (!std::all_of(address.begin(), address.end(), [](char c) { return c > ' ' && c < '\x7f'; })) return false;
  const std::string_view rest = address.substr(scheme.size());
  // Without a slash, question mark or hash, the whole rest is the authority.
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // A leading colon would be a port without a host.
  return !authority.empty() && authority.find('@') == std::string_view::npos && authority.front() != ':';
}

Status UrlOpener::open_in_browser(std::string_view address) {
  if (!browser_address_allowed(address)) {
    return fail(ErrorKind::InvalidInput, browser_open_failed, "not an https address the browser may be given");
  }
  return launch(address);
}

}  // namespace kelvra::platform
