// A proxy's answer to CONNECT and what follows it, read as the tunnel reads
// it, a byte at a time: the read stops at the head's blank line or its
// bound, and the head opens a tunnel only with a 2xx status on an HTTP/1.x
// status line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/check.h"
#include "net/connect_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view stream(reinterpret_cast<const char*>(data), size);
  std::string head;
  kelvra::net::ConnectReplyRead read = kelvra::net::connect_reply_read(head);
  while (read == kelvra::net::ConnectReplyRead::More && head.size() < stream.size()) {
    head.push_back(stream[head.size()]);
    read = kelvra::net::connect_reply_read(head);
  }
  KELVRA_CHECK(head.size() <= kelvra::net::max_proxy_response_head, "a head over its bound");
  const auto blank_line = stream.find("\r\n\r\n");
  if (read == kelvra::net::ConnectReplyRead::Whole) {
    KELVRA_CHECK(blank_line + 4 == head.size(), "the read went past the blank line");
  } else if (read == kelvra::net::ConnectReplyRead::TooLarge) {
    KELVRA_CHECK(blank_line == std::string_view::npos || blank_line + 4 > head.size(), "a whole head refused");
  }
  if (read != kelvra::net::ConnectReplyRead::Whole) return 0;

  const kelvra::net::ConnectReply reply = kelvra::net::parse_connect_reply(head);
  if (reply.opens_tunnel) {
    KELVRA_CHECK(head.starts_with("HTTP/1.0 ") || head.starts_with("HTTP/1.1 "), "a tunnel without HTTP/1.x");
    KELVRA_CHECK(reply.status >= 200 && reply.status <= 299, "a tunnel without a 2xx status");
  }
  KELVRA_CHECK(reply.status <= 65535, "a status no line can hold");
  return 0;
}
