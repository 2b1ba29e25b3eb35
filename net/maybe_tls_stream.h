#pragma once

#include <memory>
#include <utility>
#include <variant>

#include <boost/asio/async_result.hpp>
#include <boost/beast/core/basic_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include "net/asio_types.h"
#include "net/tls.h"

namespace kelvra::net {

// The byte stream under a WebSocket: plain TCP for ws, TLS over TCP for wss.
// One type for both, so sessions and test servers are written once.
class MaybeTlsStream {
 public:
  using executor_type = Executor;

  explicit MaybeTlsStream(TcpStream plain) : stream_(std::in_place_type<TcpStream>, std::move(plain)) {}
  // `context` is kept alive as long as the stream.
  MaybeTlsStream(TcpStream tcp, std::shared_ptr<boost::asio::ssl::context> context)
      : context_(std::move(context)), stream_(std::in_place_type<TlsStream>, std::move(tcp), *context_) {}

  executor_type get_executor() { return tcp().get_executor(); }

  // Null for a plain stream.
  TlsStream* tls() { return std::get_if<TlsStream>(&stream_); }
  // The TCP connection at the bottom, for expiry and closing.
  TcpStream& tcp() {
    if (auto* secure = tls()) return secure->next_layer();
    return std::get<TcpStream>(stream_);
  }

  template <class MutableBuffers, class Token = boost::asio::default_completion_token_t<executor_type>>
  auto async_read_some(const MutableBuffers& buffers, Token&& token = {}) {
    return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
        [this](auto handler, const MutableBuffers& buffers) {
          if (auto* secure = tls()) {
            secure->async_read_some(buffers, std::move(handler));
          } else {
            std::get<TcpStream>(stream_).async_read_some(buffers, std::move(handler));
          }
        },
        token, buffers);
  }

  template <class ConstBuffers, class Token = boost::asio::default_completion_token_t<executor_type>>
  auto async_write_some(const ConstBuffers& buffers, Token&& token = {}) {
    return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
        [this](auto handler, const ConstBuffers& buffers) {
          if (auto* secure = tls()) {
            secure->async_write_some(buffers, std::move(handler));
          } else {
            std::get<TcpStream>(stream_).async_write_some(buffers, std::move(handler));
          }
        },
        token, buffers);
  }

  // Closing the socket is how the WebSocket layer gives up on a peer.
  friend void beast_close_socket(MaybeTlsStream& stream) { stream.tcp().close(); }

  // The WebSocket layer's closing handshake ends here: TLS close_notify (when
  // TLS) and then the TCP shutdown.
  template <class TeardownHandler>
  friend void async_teardown(boost::beast::role_type role, MaybeTlsStream& stream, TeardownHandler&& handler) {
    using boost::beast::websocket::async_teardown;
    if (auto* secure = stream.tls()) {
      async_teardown(role, *secure, std::forward<TeardownHandler>(handler));
    } else {
      async_teardown(role, std::get<TcpStream>(stream.stream_), std::forward<TeardownHandler>(handler));
    }
  }

 private:
  std::shared_ptr<boost::asio::ssl::context> context_;
  std::variant<TcpStream, TlsStream> stream_;
};

}  // namespace kelvra::net
