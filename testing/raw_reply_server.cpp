/*
 * Answers each connection with fixed bytes and keeps what the client sent for the test to look at.
 * The listener hands each socket to serve, which goes through an optional TLS handshake, the
 * request head, an optional body, the record and the answer, in that order. Both serve and the
 * accessors reach the shared records through the listener.
 */
#include "testing/raw_reply_server.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <charconv>
#include <optional>

#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/write.hpp>

#include "base/ascii.h"
#include "net/maybe_tls_stream.h"
#include "testing/test_certificates.h"

namespace kelvra::testing {
namespace {

// The Content-Length value of a request head, 0 when there is none.
std::size_t content_length(std::string_view head) {
  // The leading line break ties the match to the start of a header line, so "X-Content-Length: 5"
  // is passed over.
  constexpr std::string_view name = "\r\ncontent-length:";
  for (std::size_t at = 0; at + name.size() <= head.size(); ++at) {
    if (!equals_ignoring_ascii_case(head.substr(at, name.size()), name)) continue;
    std::size_t value = at + name.size();
    while (value < head.size() && head[value] == ' ') ++value;
    std::size_t length = 0;
    // Parsing stops at the first non-digit, so "12\r\n" gives 12; a value that is no number or
    // does not fit leaves length at 0.
    std::from_chars(head.data() + value, head.data() + head.size(), length);
    return length;
  }
  return 0;
}

}  // namespace

RawReplyServer::RawReplyServer(Options options)
    : options_(std::move(options)),
      tls_context_(options_.tls ? server_tls_context(test_certificates().server) : nullptr),
      listener_([this](net::TcpSocket socket) { return serve(std::move(socket)); }) {}

std::string RawReplyServer::url(std::string_view path) const {
  return (options_.tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(listener_.port()) +
         std::string(path);
}

std::vector<std::string> RawReplyServer::heads() const {
  return listener_.read([&] { return heads_; });
}

std::size_t RawReplyServer::body_bytes() const {
  return listener_.read([&] { return body_bytes_; });
}

boost::asio::awaitable<void> RawReplyServer::serve(net::TcpSocket socket) {
  std::optional<net::MaybeTlsStream> stream;
  if (tls_context_) {
    stream.emplace(net::TcpStream(std::move(socket)), tls_context_);
    auto [ec] = co_await stream->tls()->async_handshake(boost::asio::ssl::stream_base::server);
    if (ec) co_return;
  } else {
    stream.emplace(net::TcpStream(std::move(socket)));
  }
  boost::asio::streambuf request;
  auto [read_ec, head_size] = co_await boost::asio::async_read_until(*stream, request, "\r\n\r\n");
  if (read_ec) co_return;
  std::string head(boost::asio::buffers_begin(request.data()), boost::asio::buffers_begin(request.data()) + head_size);
  // The read may have gone past the empty line, and what is left in the buffer is the start of the
  // body: with a length of 10 and 4 bytes left, the loop below asks for at most 6 more.
  request.consume(head_size);
  std::size_t body = 0;
  if (options_.read_body) {
    const std::size_t wanted = content_length(head);
    body = std::min(wanted, request.size());
    std::array<char, 16 * 1024> piece;
    while (body < wanted) {
      const std::size_t most = std::min(piece.size(), wanted - body);
      auto [ec, more] = co_await stream->async_read_some(boost::asio::buffer(piece.data(), most));
      // A body cut short is still counted and answered.
      if (ec) break;
      body += more;
    }
  }
  // Recorded before any answer byte goes out, so a test whose client has the answer finds the
  // request in heads().
  listener_.record([&] {
    heads_.push_back(std::move(head));
    body_bytes_ += body;
  });
  if (options_.byte_interval) {
    net::SteadyTimer timer(co_await boost::asio::this_coro::executor);
    for (const char& byte : options_.answer) {
      auto [ec, n] = co_await boost::asio::async_write(*stream, boost::asio::buffer(&byte, 1));
      if (ec) co_return;
      // The pause follows the last byte too, so 5 bytes at 100 ms take at least 500 ms before the
      // close.
      timer.expires_after(*options_.byte_interval);
      co_await timer.async_wait();
    }
  } else {
    (void)co_await boost::asio::async_write(*stream, boost::asio::buffer(options_.answer));
  }
  if (options_.stay_open) {
    // Until the client goes or the server stops; nothing more is read.
    (void)co_await stream->tcp().socket().async_wait(net::TcpSocket::wait_error);
    co_return;
  }
  // Closed whether or not the client took it all.
  boost::system::error_code ignored;
  stream->tcp().socket().close(ignored);
}

}  // namespace kelvra::testing
