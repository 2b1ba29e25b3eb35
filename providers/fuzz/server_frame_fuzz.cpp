// What a service sends once the WebSocket is open, read as a session reads
// it: the first byte picks the read (odd: read_server_text, the JSON
// services' read, whose limit is its own; even: read_server_frame with a
// limit of up to 16 KiB), the rest are the raw frames the server writes
// before it ends its side. The peers are the two ends of a socket pair, so
// that a run costs no port. A text is UTF-8 within its limit, a frame
// within its own; a close frame's text is a table's or a code's.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>

#include "base/check.h"
#include "base/unicode.h"
#include "net/websocket_client.h"
#include "providers/json_socket_tasks.h"
#include "providers/service_json.h"

namespace {

namespace http = boost::beast::http;
using boost::asio::awaitable;
using kelvra::net::TcpSocket;

// More reads than any seed's frames: a stream of empty frames ends here.
constexpr int reads_max = 64;

TcpSocket socket_from(boost::asio::io_context& io, int fd) {
  TcpSocket socket(io.get_executor());
  socket.assign(boost::asio::ip::tcp::v4(), fd);
  return socket;
}

awaitable<void> serve(TcpSocket socket, std::string frames) {
  kelvra::net::MaybeTlsStream transport{kelvra::net::TcpStream(std::move(socket))};
  boost::beast::flat_buffer buffer;
  http::request<http::string_body> upgrade;
  auto [read_ec, read] = co_await http::async_read(transport, buffer, upgrade);
  if (read_ec) co_return;
  kelvra::net::WebSocketStream server(std::move(transport));
  auto [accept_ec] = co_await server.async_accept(upgrade);
  if (accept_ec) co_return;
  co_await boost::asio::async_write(server.next_layer(), boost::asio::buffer(frames));
  auto& raw = server.next_layer().tcp().socket();
  boost::system::error_code ignored;
  raw.shutdown(TcpSocket::shutdown_send, ignored);
  // Whatever the client answers (its close frame, pongs) until it goes.
  char sink[4096];
  for (;;) {
    auto [ec, n] = co_await raw.async_read_some(boost::asio::buffer(sink));
    if (ec) break;
  }
}

// True while the reads go on.
bool check_text_read(const kelvra::providers::ServerRead& read) {
  if (const auto* text = std::get_if<kelvra::providers::ServerText>(&read)) {
    KELVRA_CHECK(kelvra::is_valid_utf8(text->text), "a text that is not UTF-8");
    KELVRA_CHECK(kelvra::providers::json_nesting_allowed(text->text), "a text nested too deeply");
    return true;
  }
  if (const auto* close = std::get_if<kelvra::providers::ServerClose>(&read)) {
    KELVRA_CHECK(kelvra::is_valid_utf8(kelvra::providers::relay_close_text(close->frame)), "a close text");
  }
  return false;
}

bool check_frame_read(const kelvra::providers::ServerFrameRead& read, std::size_t limit) {
  if (const auto* frame = std::get_if<kelvra::providers::ServerFrame>(&read)) {
    KELVRA_CHECK(frame->bytes.size() <= limit, "a frame over its limit");
    if (!frame->binary) KELVRA_CHECK(kelvra::is_valid_utf8(frame->bytes), "a text frame that is not UTF-8");
    return true;
  }
  if (const auto* close = std::get_if<kelvra::providers::ServerClose>(&read)) {
    KELVRA_CHECK(kelvra::is_valid_utf8(kelvra::providers::relay_close_text(close->frame)), "a close text");
  }
  return false;
}

awaitable<void> read_as_a_session(TcpSocket socket, std::uint8_t choice) {
  auto request = kelvra::net::make_websocket_request("ws://service.test/session", {});
  KELVRA_CHECK(static_cast<bool>(request), "the request");
  kelvra::net::TcpStream tcp(std::move(socket));
  auto connection = co_await kelvra::net::handshake_websocket(std::move(tcp), std::move(*request));
  KELVRA_CHECK(static_cast<bool>(connection), "the opening handshake");
  kelvra::net::WebSocketStream& stream = connection->stream;
  const std::size_t limit = static_cast<std::size_t>(choice >> 1) * 128 + 1;
  for (int reads = 0; reads < reads_max; ++reads) {
    if (choice & 1) {
      if (!check_text_read(co_await kelvra::providers::read_server_text(stream))) break;
    } else {
      stream.read_message_max(limit);
      if (!check_frame_read(co_await kelvra::providers::read_server_frame(stream), limit)) break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  int ends[2];
  KELVRA_CHECK(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0, "a socket pair");
  boost::asio::io_context io;
  std::string frames(reinterpret_cast<const char*>(data) + 1, size - 1);
  boost::asio::co_spawn(io, serve(socket_from(io, ends[0]), std::move(frames)), boost::asio::detached);
  boost::asio::co_spawn(io, read_as_a_session(socket_from(io, ends[1]), data[0]), boost::asio::detached);
  io.run();
  return 0;
}
