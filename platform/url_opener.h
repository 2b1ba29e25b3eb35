#pragma once

#include <cstddef>
#include <string_view>

#include "base/result.h"

namespace kelvra::platform {

// Addresses longer than this are not handed to a browser.
inline constexpr std::size_t browser_address_limit = 8 * 1024;

// True for what may be shown in the user's browser: an "https://" address
// (scheme in any letter case) with a host and no user information, at
// most browser_address_limit bytes of printable ASCII (no blank, no
// control character). Addresses come from the service's replies, and the
// desktop's launcher would also open files, other schemes and programs.
bool browser_address_allowed(std::string_view address);

// Shows a web page in the user's browser.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  // Checks the address with browser_address_allowed, then opens it.
  // Every failure is "无法打开系统浏览器" (kind InvalidInput for a refused
  // address, before anything is started; Io when the launcher fails). May
  // block the calling thread for up to 2 s; any thread.
  Status open_in_browser(std::string_view address);

 private:
  // Opens an address that passed the check.
  virtual Status launch(std::string_view address) = 0;
};

inline constexpr const char* browser_open_failed = "无法打开系统浏览器";

}  // namespace kelvra::platform
