#include "net/system_proxy.h"

#include <gtest/gtest.h>

namespace kelvra::net {
namespace {

std::string describe(const std::optional<ProxyUri>& proxy) {
  if (!proxy) return "direct";
  std::string text = proxy->scheme + "://" + proxy->host;
  if (proxy->port) text.append(":").append(std::to_string(*proxy->port));
  return text;
}

TEST(SystemProxy, ChoosesTheVariableForTheAddressScheme) {
  struct Case {
    const char* name;
    FakeEnvironment environment;
    const char* lookup_uri;
    const char* expected;
  };
  const Case cases[] = {
      {"https address uses HTTPS_PROXY", {{"HTTPS_PROXY", "http://p1:3128"}, {"HTTP_PROXY", "http://p2:3128"}},
       "https://provider.test/", "http://p1:3128"},
      {"http address uses HTTP_PROXY", {{"HTTPS_PROXY", "http://p1:3128"}, {"HTTP_PROXY", "http://p2:3128"}},
       "http://provider.test/", "http://p2:3128"},
      {"upper case first", {{"HTTPS_PROXY", "http://upper"}, {"https_proxy", "http://lower"}},
       "https://provider.test/", "http://upper"},
      {"empty counts as unset", {{"HTTPS_PROXY", ""}, {"https_proxy", "http://lower:1"}},
       "https://provider.test/", "http://lower:1"},
      {"ALL_PROXY when the scheme's is unset", {{"ALL_PROXY", "socks5://s:1080"}}, "https://provider.test/",
       "socks5://s:1080"},
      {"unknown scheme ignored", {{"HTTPS_PROXY", "ftp://f"}, {"all_proxy", "http://a"}}, "https://provider.test/",
       "http://a"},
      {"no scheme means http", {{"HTTPS_PROXY", "10.0.0.1:8080"}}, "https://provider.test/", "http://10.0.0.1:8080"},
      {"https proxy is reported as such", {{"HTTPS_PROXY", "https://secure:443"}}, "https://provider.test/",
       "https://secure:443"},
      {"nothing set", {}, "https://provider.test/", "direct"},
      {"REQUEST_METHOD disables every proxy", {{"HTTPS_PROXY", "http://p"}, {"REQUEST_METHOD", "GET"}},
       "https://provider.test/", "direct"},
      {"empty REQUEST_METHOD counts too", {{"ALL_PROXY", "http://p"}, {"REQUEST_METHOD", ""}},
       "https://provider.test/", "direct"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(system_proxy_for(c.environment, c.lookup_uri)), c.expected) << c.name;
  }
}

TEST(SystemProxy, NoProxyListsHostsReachedDirectly) {
  struct Case {
    const char* no_proxy;
    const char* lookup_uri;
    bool direct;
  };
  const Case cases[] = {
      {"example.com", "https://example.com/", true},
      {"example.com", "https://api.EXAMPLE.com/", true},
      {"example.com", "https://notexample.com/", false},
      {".example.com", "https://api.example.com:8443/", true},
      {"*.example.com", "https://api.example.com/", true},
      {"other.org, example.com", "https://example.com/", true},
      {"*", "https://anything.test/", true},
      {"10.1.2.3", "http://10.1.2.3:8080/", true},
      {"10.0.0.0/8", "http://10.200.0.1/", true},
      {"10.0.0.0/8", "http://11.0.0.1/", false},
      {"2001:db8::/32", "https://[2001:db8::1]/", true},
      {"", "https://example.com/", false},
      {"example.com:443", "https://example.com/", false},  // entries carry no port
  };
  for (const Case& c : cases) {
    const FakeEnvironment environment{{"HTTPS_PROXY", "http://p"}, {"HTTP_PROXY", "http://p"}, {"NO_PROXY", c.no_proxy}};
    EXPECT_EQ(!system_proxy_for(environment, c.lookup_uri).has_value(), c.direct)
        << c.no_proxy << " / " << c.lookup_uri;
  }
  const FakeEnvironment lower{{"HTTPS_PROXY", "http://p"}, {"no_proxy", "example.com"}};
  EXPECT_FALSE(system_proxy_for(lower, "https://example.com/").has_value());
}

TEST(SystemProxy, UserInformationBecomesBasicCredentials) {
  const FakeEnvironment environment{{"HTTPS_PROXY", "http://al%40ice:p%3Ass@proxy.local:3128"}};
  auto proxy = system_proxy_for(environment, "https://provider.test/");
  ASSERT_TRUE(proxy.has_value());
  EXPECT_EQ(proxy->host, "proxy.local");
  // base64("al@ice:p:ss")
  EXPECT_EQ(proxy->authorization, "Basic YWxAaWNlOnA6c3M=");

  const FakeEnvironment without{{"HTTPS_PROXY", "http://proxy.local:3128"}};
  EXPECT_FALSE(system_proxy_for(without, "https://provider.test/")->authorization.has_value());
}

TEST(SystemProxy, ValuesThatHideAHostInTheirUserInformationAreUnusable) {
  struct Case {
    const char* value;
    const char* expected;
  };
  const Case cases[] = {
      {"http://user:pa@localhost@proxy.example:3128", "direct"},
      {"user:pa@127.0.0.1@proxy.example:3128", "direct"},
      {"http://user@pa@proxy.example:3128/", "direct"},
      {"http://proxy.example:3128/@127.0.0.1", "direct"},
      {"http://proxy.example:3128/path", "direct"},
      {"http://user:pa%40localhost@proxy.example:3128", "http://proxy.example:3128"},
      {"http://user:pa@proxy.example:3128/", "http://proxy.example:3128"},
      {"http://proxy.example:3128?x=@127.0.0.1", "http://proxy.example:3128"},
  };
  for (const Case& c : cases) {
    const FakeEnvironment environment{{"HTTPS_PROXY", c.value}};
    EXPECT_EQ(describe(system_proxy_for(environment, "https://provider.test/")), c.expected) << c.value;
  }
  // Like a value with an unknown scheme, an unusable one counts as unset.
  const FakeEnvironment fallback{{"HTTPS_PROXY", "http://u:p@localhost@proxy.example:3128"},
                                 {"ALL_PROXY", "http://all.example:8080"}};
  EXPECT_EQ(describe(system_proxy_for(fallback, "https://provider.test/")), "http://all.example:8080");
}

}  // namespace
}  // namespace kelvra::net
