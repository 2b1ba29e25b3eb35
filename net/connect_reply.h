#pragma once

#include <cstddef>
#include <string_view>

namespace kelvra::net {

// A proxy's answer to CONNECT, read a byte at a time: whatever follows the
// blank line belongs to TLS, so nothing past it may be taken.
constexpr std::size_t max_proxy_response_head = 16 * 1024;

// Where the reading of the head stands once `head` has come.
enum class ConnectReplyRead { More, Whole, TooLarge };
ConnectReplyRead connect_reply_read(std::string_view head);

// What a whole head says: a tunnel for a 2xx status on an HTTP/1.0 or 1.1
// status line; otherwise the status to report, 0 when the line has none
// that parses.
struct ConnectReply {
  bool opens_tunnel = false;
  unsigned status = 0;
};
ConnectReply parse_connect_reply(std::string_view head);

}  // namespace kelvra::net
