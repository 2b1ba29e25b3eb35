#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "net/websocket_client.h"
#include "testing/loopback_listener.h"
#include "testing/test_certificates.h"

namespace kelvra::testing {

using namespace std::chrono_literals;

// The upgrade request as the server read it.
struct UpgradeRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;  // in the order received

  // The value of the first header named `name` (any letter case).
  std::optional<std::string> header(std::string_view name) const;
  std::size_t count(std::string_view name) const;
};

struct ReceivedMessage {
  bool binary = false;
  std::string data;
  std::chrono::steady_clock::time_point received_at;
};

// How the client closed, as the server saw it.
struct ReceivedClose {
  std::uint16_t code = 0;
  std::string reason;
};

// One connection of a WebSocketTestServer, handed to the test's script on the
// server thread. Every call is made from the script; nothing throws.
class TestPeer {
 public:
  const UpgradeRequest& request() const { return request_; }

  // Completes the upgrade with 101. False when the client has gone.
  boost::asio::awaitable<bool> accept();
  // Answers the upgrade with `status` and `body`, then closes.
  boost::asio::awaitable<void> refuse(unsigned status, std::string body,
                                      std::string content_type = "application/json");

  boost::asio::awaitable<bool> send_text(std::string text);
  boost::asio::awaitable<bool> send_binary(std::string bytes);
  // Writes `frames` below Beast as they are: frames Beast itself would not
  // send (a message ended by an empty frame, bad payloads).
  boost::asio::awaitable<bool> send_raw(std::string frames);
  // Sends a close frame and waits for the client's.
  boost::asio::awaitable<bool> close(std::uint16_t code, std::string reason = {});
  // Sends a close frame and drops the TCP connection at once, without
  // waiting for the client's frame and without TLS close_notify: a load
  // balancer ending a relay's connection. `reason` is at most 123 bytes.
  boost::asio::awaitable<void> close_and_drop(std::uint16_t code, std::string reason = {});
  // Sends a close frame the same way, then holds the connection open
  // without reading, writing or closing until the server stops: a relay
  // that has read the client's answer and keeps TCP open.
  boost::asio::awaitable<void> close_and_hold(std::uint16_t code, std::string reason = {});
  // Starts a text frame and sends its payload one byte every `interval`,
  // never finishing it, until the server stops or the client goes.
  boost::asio::awaitable<void> trickle(std::chrono::milliseconds interval);
  // Pings every `interval` and sends nothing else, until the server stops or
  // the client goes.
  boost::asio::awaitable<void> ping_only(std::chrono::milliseconds interval);
  // The next message, recorded by the server with its arrival time; nothing
  // once the connection is closed or broken (see closed_by_client()).
  boost::asio::awaitable<std::optional<ReceivedMessage>> receive();
  // Waits without reading or writing until the server stops.
  boost::asio::awaitable<void> stall();
  // From now on (call it before accept()) receive() parses the client's
  // frames below Beast, so Beast never sees a close frame and never answers
  // it or ends the connection itself.
  void read_frames_below_beast() { raw_reads_ = true; }
  // Answers the client's close frame with one of its own (echoing the code),
  // then holds the connection: no TCP shutdown, no TLS close_notify, nothing
  // written. Returns once the client's TCP connection is gone (its FIN or
  // reset).
  boost::asio::awaitable<void> answer_close_and_hold();
  // Reads nothing and closes nothing; returns once the client's TCP
  // connection is gone: a ping goes every 10 ms below Beast, and the first
  // that cannot be written says so (a closed client answers a ping with a
  // reset).
  boost::asio::awaitable<void> hold_until_client_gone();

  // The client's close frame, once receive() has seen it.
  std::optional<ReceivedClose> closed_by_client() const { return client_close_; }
  net::WebSocketStream& websocket() { return *websocket_; }

 private:
  friend class WebSocketTestServer;
  boost::asio::awaitable<std::optional<ReceivedMessage>> receive_below_beast();
  void record_message(const ReceivedMessage& message);

  class WebSocketTestServer* server_ = nullptr;
  bool raw_reads_ = false;
  std::string raw_bytes_;  // read below Beast, not yet a whole frame
  std::optional<net::MaybeTlsStream> transport_;
  boost::beast::http::request<boost::beast::http::string_body> upgrade_;
  std::optional<net::WebSocketStream> websocket_;
  UpgradeRequest request_;
  std::optional<ReceivedClose> client_close_;
};

// A WebSocket server on 127.0.0.1 (port chosen by the system), plain or TLS,
// running each connection through the test's script on its own thread.
//
// The server reads the upgrade request and records it before the script runs;
// the script then accepts or refuses and talks. The test thread inspects what
// was recorded through the thread-safe accessors and waits for it with
// deadlines. Destroying the server stops every connection.
class WebSocketTestServer {
 public:
  using Script = std::function<boost::asio::awaitable<void>(TestPeer&)>;

  // Which certificate a TLS server presents (see test_certificates.h).
  using Certificate = TestCertificate;
  struct Options {
    bool tls = false;
    Certificate certificate = Certificate::Server;
  };

  explicit WebSocketTestServer(Script script, Options options);
  explicit WebSocketTestServer(Script script) : WebSocketTestServer(std::move(script), Options{}) {}

  // Accepts, then echoes every message until the client closes.
  static boost::asio::awaitable<void> accept_and_echo(TestPeer& peer);

  std::uint16_t port() const { return listener_.port(); }
  // ws://host:port/path, or wss:// for a TLS server.
  std::string url(std::string_view host = "127.0.0.1", std::string_view path = "/") const;

  std::size_t connections() const;  // TCP connections accepted
  std::vector<UpgradeRequest> requests() const;
  std::vector<ReceivedMessage> received() const;
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds deadline = 10s) const;
  bool wait_for_received(std::size_t count, std::chrono::milliseconds deadline = 10s) const;

 private:
  friend class TestPeer;
  boost::asio::awaitable<void> serve(net::TcpSocket socket);

  Script script_;
  Options options_;
  std::shared_ptr<boost::asio::ssl::context> tls_context_;
  // Guarded by the listener.
  std::vector<UpgradeRequest> requests_;
  std::vector<ReceivedMessage> received_;
  LoopbackListener listener_;
};

}  // namespace kelvra::testing
