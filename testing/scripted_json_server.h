#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/channel.h"
#include "testing/websocket_test_server.h"

namespace kelvra::testing {

// One move of a scripted service's side of a connection.
struct ScriptStep {
  enum class Kind {
    SendText, SendBinary, SendRaw, Expect, Close, CloseAndDrop, CloseAndHold, Drop, Stall, Trickle, PingOnly,
    AnswerCloseAndHold, End
  };
  Kind kind = Kind::SendText;
  // SendText, SendBinary: what is sent; SendRaw: the frames. Expect (in an opening only): the
  // client message to wait for, named by its "type" or by a top-level
  // member; earlier ones are recorded and skipped. Close: the reason.
  std::string text;
  std::uint16_t code = 1000;  // Close

  static ScriptStep send(std::string text) { return {Kind::SendText, std::move(text)}; }
  static ScriptStep send_binary(std::string bytes) { return {Kind::SendBinary, std::move(bytes)}; }
  // Frames written as they are (TestPeer::send_raw).
  static ScriptStep send_raw(std::string frames) { return {Kind::SendRaw, std::move(frames)}; }
  static ScriptStep expect(std::string name) { return {Kind::Expect, std::move(name)}; }
  static ScriptStep close(std::uint16_t code, std::string reason = {}) {
    return {Kind::Close, std::move(reason), code};
  }
  // Closes the TCP connection without a close frame.
  static ScriptStep drop() { return {Kind::Drop, {}}; }
  // Sends nothing more and holds the connection (TestPeer::stall).
  static ScriptStep stall() { return {Kind::Stall, {}}; }
  // A text frame that never ends, a byte every 100 ms (TestPeer::trickle).
  static ScriptStep trickle() { return {Kind::Trickle, {}}; }
  // Pings every 100 ms and nothing else (TestPeer::ping_only).
  static ScriptStep ping_only() { return {Kind::PingOnly, {}}; }
  // Sends a close frame, then holds TCP open (TestPeer::close_and_hold).
  static ScriptStep close_and_hold(std::uint16_t code, std::string reason = {}) {
    return {Kind::CloseAndHold, std::move(reason), code};
  }
  // Sends a close frame, then drops TCP without waiting for the client's
  // frame or sending TLS close_notify (TestPeer::close_and_drop).
  static ScriptStep close_and_drop(std::uint16_t code, std::string reason = {}) {
    return {Kind::CloseAndDrop, std::move(reason), code};
  }
};

// A JSON-over-WebSocket service played from a script, on a
// WebSocketTestServer. Each connection: the upgrade is refused (when
// `refusal` is set) or accepted; the `opening` steps run in order; then the
// connection streams: the server reads every client message and answers
// those named in `replies`, and plays the steps the test queues with send(),
// close() and drop(), in order, until the client goes.
//
// The test thread queues steps and reads what was recorded; waits take a
// generous deadline.
class ScriptedJsonServer {
 public:
  struct Reply {
    std::string trigger;  // a client message's "type" or top-level member
    std::vector<ScriptStep> steps;
  };
  struct Refusal {
    unsigned status = 403;
    std::string body;
  };
  struct Options {
    bool tls = false;
    std::optional<Refusal> refusal;
    std::vector<ScriptStep> opening;
    std::vector<Reply> replies;
    // Whether a client message is the one a trigger or an Expect step
    // names; empty: message_is. Binary services name messages their own way.
    std::function<bool(std::string_view message, std::string_view name)> matches;
    // Hostile ends, each holding the connection open until the client's TCP
    // connection goes, which connection_ends() then records
    // (TestPeer::hold_until_client_gone): the client's close frame answered
    // and the connection held (no TCP shutdown, no TLS close_notify;
    // TestPeer::answer_close_and_hold), or nothing read after the opening,
    // so that the client's writes fill its send buffer and stop.
    bool holds_after_close = false;
    bool stops_reading = false;
  };

  explicit ScriptedJsonServer(Options options);

  std::uint16_t port() const { return server_.port(); }
  // ws://host:port/path, or wss:// with `tls`.
  std::string url(std::string_view path = "/", std::string_view host = "127.0.0.1") const {
    return server_.url(host, path);
  }
  // host:port, for a provider's default endpoint.
  std::string authority(std::string_view host = "localhost") const {
    return std::string(host) + ":" + std::to_string(port());
  }

  // Queued for the latest connection (dropped when none has come yet) and
  // played after its opening, in order.
  void send(std::string text) { play(ScriptStep::send(std::move(text))); }
  void send_binary(std::string bytes) { play(ScriptStep::send_binary(std::move(bytes))); }
  void close(std::uint16_t code, std::string reason = {}) { play(ScriptStep::close(code, std::move(reason))); }
  void drop() { play(ScriptStep::drop()); }
  void close_and_drop(std::uint16_t code, std::string reason = {}) {
    play(ScriptStep::close_and_drop(code, std::move(reason)));
  }
  void play(ScriptStep step);

  std::vector<UpgradeRequest> requests() const { return server_.requests(); }
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds deadline = 10s) const {
    return server_.wait_for_requests(count, deadline);
  }
  // Every client message of every connection, in arrival order.
  std::vector<std::string> messages() const;
  // The same with their arrival times.
  std::vector<ReceivedMessage> received() const { return server_.received(); }
  bool wait_for_messages(std::size_t count, std::chrono::milliseconds deadline = 10s) const {
    return server_.wait_for_received(count, deadline);
  }
  // The client's close frame, once a connection has seen one.
  std::optional<ReceivedClose> client_close() const;
  bool wait_for_client_close(std::chrono::milliseconds deadline = 10s) const;
  // Connections whose script has finished (client gone or opening failed).
  bool wait_for_finished(std::size_t count, std::chrono::milliseconds deadline = 10s) const;
  // When the server saw each streaming connection end (its reads ended: the
  // closing handshake done, or the connection gone; for the hostile ends,
  // the client's TCP connection gone), in that order.
  std::vector<std::chrono::steady_clock::time_point> connection_ends() const;
  bool wait_for_connection_ends(std::size_t count, std::chrono::milliseconds deadline = 10s) const;

  // Whether a client message is the one `name` stands for (see Reply).
  static bool message_is(std::string_view message, std::string_view name);

 private:
  boost::asio::awaitable<void> serve(TestPeer& peer);
  boost::asio::awaitable<bool> play_step(TestPeer& peer, const ScriptStep& step);
  boost::asio::awaitable<void> read_client(TestPeer& peer, Sender<ScriptStep> steps);
  bool matches(std::string_view message, std::string_view name) const;
  void record_end();
  template <class Change>
  void record(Change change);

  Options options_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::optional<Sender<ScriptStep>> latest_;
  std::optional<ReceivedClose> client_close_;
  std::size_t finished_ = 0;
  std::vector<std::chrono::steady_clock::time_point> connection_ends_;
  // Last, so its thread stops before the state above goes.
  WebSocketTestServer server_;
};

}  // namespace kelvra::testing
