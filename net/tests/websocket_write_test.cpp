#include "net/websocket_client.h"

#include <gtest/gtest.h>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <array>
#include <string>
#include <vector>

#include "testing/loopback_listener.h"
#include "testing/result_assertions.h"
#include "testing/run_coroutine.h"

namespace kelvra::net {
namespace {

using boost::asio::awaitable;
using namespace std::chrono_literals;

// About one OpenAI audio append: 200 ms of 24 kHz PCM in Base64 and JSON.
constexpr std::size_t message_bytes = 13'000;
// Two length bytes after the first two, then the client's mask.
constexpr std::size_t frame_bytes = 2 + 2 + 4 + message_bytes;
constexpr int messages = 5;

// Accepts the upgrade, then reads each client frame from the TCP socket
// itself and records how many reads it took; a one-word reply lets the
// client send the next, so frames never share a read.
class ReadCountingPeer {
 public:
  std::vector<int> reads_per_frame() const {
    return listener_.read([&] { return reads_per_frame_; });
  }

  std::string url() const { return "ws://127.0.0.1:" + std::to_string(listener_.port()) + "/"; }

 private:
  awaitable<void> serve(TcpSocket socket) {
    boost::beast::websocket::stream<TcpSocket> websocket(std::move(socket));
    auto [accept_error] = co_await websocket.async_accept();
    if (accept_error) co_return;
    std::array<char, 64 * 1024> buffer;
    for (int frame = 0; frame < messages; ++frame) {
      std::size_t received = 0;
      int reads = 0;
      while (received < frame_bytes) {
        auto [error, n] = co_await websocket.next_layer().async_read_some(boost::asio::buffer(buffer));
        if (error) co_return;
        received += n;
        ++reads;
      }
      listener_.record([&] { reads_per_frame_.push_back(reads); });
      websocket.text(true);
      auto [write_error, written] = co_await websocket.async_write(boost::asio::buffer(std::string_view("ok")));
      if (write_error) co_return;
    }
  }

  std::vector<int> reads_per_frame_;
  testing::LoopbackListener listener_{[this](TcpSocket socket) { return serve(std::move(socket)); }};
};

awaitable<bool> send_messages(std::string url) {
  auto request = make_websocket_request(std::move(url), {});
  if (!request.ok()) co_return false;
  WebSocketRequest opening = value_of(std::move(request));
  auto connection = co_await connect_websocket_direct(std::move(opening));
  if (!connection.ok()) co_return false;
  WebSocketStream& stream = value_of(connection).stream;
  const std::string message(message_bytes, 'A');
  for (int sent = 0; sent < messages; ++sent) {
    stream.text(true);
    auto [write_error, written] = co_await stream.async_write(boost::asio::buffer(message));
    if (write_error) co_return false;
    boost::beast::flat_buffer reply;
    auto [read_error, read] = co_await stream.async_read(reply);
    if (read_error) co_return false;
  }
  stream.next_layer().tcp().close();
  co_return true;
}

// Nagle stays on, so a message split over several writes would have its
// second part held until the peer acknowledged the first.
TEST(WebSocketWrite, AnAudioSizedMessageLeavesInOneWrite) {
  ReadCountingPeer peer;
  ASSERT_TRUE(testing::run_coroutine(send_messages(peer.url())));
  EXPECT_EQ(peer.reads_per_frame(), std::vector<int>(messages, 1));
}

}  // namespace
}  // namespace kelvra::net
