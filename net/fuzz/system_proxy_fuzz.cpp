// Proxy environment values: the input is a proxy value, a NUL byte, then a
// NO_PROXY list. Whatever comes back must be a proxy that the value itself
// names, never a host from inside its user information.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/check.h"
#include "base/environment.h"
#include "net/system_proxy.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto separator = input.find('\0');
  const std::string value(input.substr(0, separator));
  const std::string no_proxy(separator == std::string_view::npos ? std::string_view() : input.substr(separator + 1));

  const kelvra::FakeEnvironment environment{{"HTTPS_PROXY", value}, {"NO_PROXY", no_proxy}};
  for (const char* lookup : {"https://provider.test/", "https://[2001:db8::1]:8443/", "https://10.1.2.3/"}) {
    const auto proxy = kelvra::net::system_proxy_for(environment, lookup);
    if (!proxy) continue;
    KELVRA_CHECK(proxy->host.find('@') == std::string::npos, "a proxy host holds an @");
    std::string_view authority = value;
    if (const auto scheme_end = authority.find("://"); scheme_end != std::string_view::npos) {
      authority.remove_prefix(scheme_end + 3);
    }
    authority = authority.substr(0, authority.find_first_of("/?#"));
    const std::string_view host_part = authority.substr(authority.rfind('@') + 1);
    KELVRA_CHECK(host_part.find(proxy->host) != std::string_view::npos,
                 "the proxy host came from inside the user information");
  }
  return 0;
}
