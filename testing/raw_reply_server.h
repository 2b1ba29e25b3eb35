#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/ssl/context.hpp>

#include "testing/loopback_listener.h"

namespace kelvra::testing {

// An HTTP/1.1 peer that answers every connection with exact bytes, plain or
// TLS (the test certificates; call trust_test_ca() in the client's test).
// It reads the request's head and, with `read_body`, the Content-Length
// bytes after it; then it writes `answer` and closes. Without `read_body`
// a request body stays unread, so the close resets the connection while a
// large upload is still being written: a front end refusing it early.
// With `stay_open` it neither reads nor closes after answering, so such an
// upload stalls until the client gives up. With `byte_interval` the answer
// goes out one byte at a time, that long apart: a peer trickling its head.
class RawReplyServer {
 public:
  struct Options {
    std::string answer;
    bool read_body = true;
    bool tls = false;
    bool stay_open = false;
    std::optional<std::chrono::milliseconds> byte_interval = std::nullopt;
  };

  explicit RawReplyServer(Options options);

  // http(s)://127.0.0.1:port and `path`.
  std::string url(std::string_view path = "/") const;
  // The request heads read, one per connection, in arrival order.
  std::vector<std::string> heads() const;
  // Body bytes read over every connection.
  std::size_t body_bytes() const;

 private:
  boost::asio::awaitable<void> serve(net::TcpSocket socket);

  Options options_;
  std::shared_ptr<boost::asio::ssl::context> tls_context_;
  std::vector<std::string> heads_;  // guarded by the listener
  std::size_t body_bytes_ = 0;
  LoopbackListener listener_;
};

}  // namespace kelvra::testing
