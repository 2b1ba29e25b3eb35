/*
 * Checks make_websocket_request and is_loopback_host against tables of literal inputs, with no
 * network. The builder returns a Result, so a row is compared either by the request's fields or by
 * the error's kind and text. Each loop names its input in the trace or failure message, which
 * tells a failing row from its neighbours.
 */
#include "net/websocket_client.h"

#include <gtest/gtest.h>

namespace kelvra::net {
namespace {

TEST(WebSocketRequest, TakesHostPortAndTargetFromTheUrl) {
  struct Case {
    const char* url;
    const char* host;
    std::uint16_t port;
    const char* host_header;
    const char* target;
  };
  // The host header carries a port just when the URL writes one: 8080 appears in it, the default
  // 443 and 80 do not. The fragment is dropped from the target.
  const Case cases[] = {
      {"wss://api.example.com/v1/realtime?model=x", "api.example.com", 443, "api.example.com", "/v1/realtime?model=x"},
      {"ws://relay.example.com", "relay.example.com", 80, "relay.example.com", "/"},
      {"ws://127.0.0.1:8080/a#fragment", "127.0.0.1", 8080, "127.0.0.1:8080", "/a"},
      {"wss://[::1]:8443/", "[::1]", 8443, "[::1]:8443", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto request = make_websocket_request(c.url, {});
    // Stops the test here on an error, because the lines below dereference the result.
    ASSERT_TRUE(request.ok()) << request.error().user_text;
    EXPECT_EQ(request->host, c.host);
    EXPECT_EQ(request->port, c.port);
    EXPECT_EQ(request->host_header, c.host_header);
    EXPECT_EQ(request->target, c.target);
  }
}

TEST(WebSocketRequest, RefusesUnusableUrlsAsProtocolErrors) {
  // In order: no scheme, no authority, an empty host, and a port above 65535.
  for (const char* url : {"not a url", "ws:/path-only", "ws://", "ws://host:99999/"}) {
    SCOPED_TRACE(url);
    auto request = make_websocket_request(url, {});
    ASSERT_FALSE(request.ok());
    EXPECT_EQ(request.error().kind, ErrorKind::Protocol);
  }
}

TEST(WebSocketRequest, ChecksHeaderNamesAndValuesBeforeAnyConnection) {
  struct Case {
    std::string name;
    std::string value;
    const char* error;  // null: accepted
  };
  // Tab and bytes from 0x80 up pass. The explicit length 4 keeps the NUL in the string, which
  // would otherwise end at "nul".
  const Case cases[] = {
      {"Authorization", "Bearer abc", nullptr},
      {"X-Value", "tab\tinside", nullptr},
      {"X-Value", "caf\xC3\xA9 \x80\xFF", nullptr},
      {"Bad Name", "v", "invalid HTTP header name"},
      {"", "v", "invalid HTTP header name"},
      {"X-Colon:", "v", "invalid HTTP header name"},
      {"X-Value", "line\nfeed", "failed to parse header value"},
      {"X-Value", "carriage\rreturn", "failed to parse header value"},
      {"X-Value", "delete\x7F", "failed to parse header value"},
      {"X-Value", std::string("nul\0", 4), "failed to parse header value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.value);
    // The valid header comes first, so a bad one is found only if the check goes past the first
    // entry.
    auto request = make_websocket_request("wss://example.com/", {{"Authorization", "Bearer k"}, {c.name, c.value}});
    if (!c.error) {
      EXPECT_TRUE(request.ok());
      continue;
    }
    ASSERT_FALSE(request.ok());
    EXPECT_EQ(request.error().kind, ErrorKind::Protocol);
    EXPECT_EQ(request.error().user_text, c.error);
  }
}

TEST(LoopbackHost, CoversLocalhostLoopbackV4AndV6OnlyWithoutMappedAddresses) {
  struct Case {
    const char* host;
    bool loopback;
  };
  const Case cases[] = {
      {"localhost", true},   {"LOCALHOST", true},        {"LocalHost", true},
      {"127.0.0.1", true},   {"127.0.0.5", true},        {"127.255.255.254", true},
      {"[::1]", true},       {"::1", true},              {"[[::1]]", true},
      {"[::ffff:127.0.0.1]", false}, {"128.0.0.1", false}, {"localhost.example.com", false},
      {"provider.test", false},      {"[2001:db8::1]", false}, {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_loopback_host(c.host), c.loopback) << c.host;
  }
}

}  // namespace
}  // namespace kelvra::net
