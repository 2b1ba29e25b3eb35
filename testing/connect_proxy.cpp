/*
 * A CONNECT proxy for tests that records each request head, answers with configured bytes and then
 * relays to a local port when the requested authority is among its targets. `listener_` hands
 * every accepted connection to `serve`, which follows the options to stay silent, hang up, hold
 * the connection or tunnel. `requests_` is filled by `serve` while tests read it, so both sides go
 * through `listener_`.
 */
#include "testing/connect_proxy.h"

#include <array>

#include <boost/asio/buffer.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/write.hpp>


namespace kelvra::testing {

namespace {

using boost::asio::awaitable;

// Copies `from` to `to` until `from` ends, then passes the end on.
awaitable<void> pump(net::TcpSocket& from, net::TcpSocket& to) {
  std::array<char, 4096> chunk;
  for (;;) {
    auto [read_ec, n] = co_await from.async_read_some(boost::asio::buffer(chunk));
    if (read_ec) break;
    auto [write_ec, written] = co_await boost::asio::async_write(to, boost::asio::buffer(chunk.data(), n));
    if (write_ec) break;
  }
  boost::system::error_code ignored;
  // Closes only the sending half, so bytes still travelling the other way through the second
  // `pump` are delivered. The error is ignored because the peer may already be gone.
  to.shutdown(net::TcpSocket::shutdown_send, ignored);
}

// Holds a connection open until the client closes it.
awaitable<void> drain(net::TcpSocket& socket) {
  std::array<char, 256> chunk;
  for (;;) {
    auto [ec, n] = co_await socket.async_read_some(boost::asio::buffer(chunk));
    if (ec) co_return;
  }
}

// For "CONNECT provider.test:443 HTTP/1.1" the spaces are at 7 and 25, which gives the 17
// characters "provider.test:443". A head without a space gives an empty string.
std::string requested_authority(const std::string& head) {
  // "CONNECT authority HTTP/1.1\r\n..."
  const auto start = head.find(' ');
  if (start == std::string::npos) return {};
  const auto end = head.find(' ', start + 1);
  return head.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

}  // namespace

// The handler captures `this`, so the proxy must stay at the same address while connections are
// served.
ConnectProxy::ConnectProxy(Options options)
    : options_(std::move(options)), listener_([this](net::TcpSocket client) { return serve(std::move(client)); }) {}

// `user_information` is inserted as given, so a caller must escape reserved characters itself.
std::string ConnectProxy::url(std::string_view user_information) const {
  std::string url = "http://";
  if (!user_information.empty()) url += std::string(user_information) + "@";
  return url + "127.0.0.1:" + std::to_string(port());
}

std::size_t ConnectProxy::connections() const { return listener_.connections(); }

std::vector<std::string> ConnectProxy::requests() const {
  // The lambda returns a copy, so the caller's list stays valid while `serve` adds to the
  // original.
  return listener_.read([&] { return requests_; });
}

bool ConnectProxy::wait_for_connections(std::size_t count, std::chrono::milliseconds deadline) const {
  return listener_.wait_for_connections(count, deadline);
}

// Counts complete heads, not sockets. A silent proxy records none, so tests of one have to use
// `wait_for_connections`.
bool ConnectProxy::wait_for_requests(std::size_t count, std::chrono::milliseconds deadline) const {
  return listener_.wait(deadline, [&] { return requests_.size() >= count; });
}

// Returning destroys `client` and so closes the connection; that is how `hang_up` takes effect.
awaitable<void> ConnectProxy::serve(net::TcpSocket client) {
  using namespace boost::asio::experimental::awaitable_operators;
  if (options_.silent) co_return co_await drain(client);

  std::string head;
  // The read may run past the blank line. `head_size` ends just after it, and the rest of `head`
  // is already tunnel data.
  auto [read_ec, head_size] = co_await boost::asio::async_read_until(client, boost::asio::dynamic_buffer(head), "\r\n\r\n");
  if (read_ec) co_return;
  // A client sends nothing after its head before the answer, but keep any
  // early bytes for the target rather than dropping them.
  const std::string early = head.substr(head_size);
  head.resize(head_size);
  listener_.record([&] { requests_.push_back(head); });

  // Sent in one write so that the bytes of `after_head` can reach the client together with the
  // answer's head.
  const std::string answer = options_.response_head + options_.after_head;
  auto [write_ec, written] = co_await boost::asio::async_write(client, boost::asio::buffer(answer));
  if (write_ec || options_.hang_up) co_return;

  const auto target = options_.targets.find(requested_authority(head));
  if (target == options_.targets.end()) co_return co_await drain(client);
  net::TcpSocket upstream(co_await boost::asio::this_coro::executor);
  auto [connect_ec] = co_await upstream.async_connect(
      boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), target->second));
  if (connect_ec) co_return;
  // Must come before the pumps start, or later client bytes could overtake the early ones.
  if (!early.empty()) co_await boost::asio::async_write(upstream, boost::asio::buffer(early));
  // Waits for both directions. `pump` ends normally on a read or write error, so one side
  // finishing does not cancel the other.
  co_await (pump(client, upstream) && pump(upstream, client));
}

}  // namespace kelvra::testing
