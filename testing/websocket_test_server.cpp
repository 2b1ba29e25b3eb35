/*
 * Runs scripted WebSocket connections for tests: serve() does the optional TLS handshake, reads
 * and records the upgrade request, then hands a TestPeer to the script. The peer holds the
 * connection first as a bare transport and, once accept() is called, as a Beast stream, so
 * refuse() belongs before accept() and the calls that exchange messages after it. Behaviour Beast
 * would not produce is written as raw frame bytes to the layer beneath it. Requests and messages
 * are recorded through the listener, which the test thread's accessors and waits also go through.
 */
#include "testing/websocket_test_server.h"

#include <algorithm>

#include <boost/asio/this_coro.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "base/ascii.h"
#include "base/file_descriptor.h"
#include "net/header_fields.h"
#include "testing/test_certificates.h"

namespace kelvra::testing {

namespace {

namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using boost::asio::awaitable;

// A server's close frame as bytes, for writing below Beast, which would wait
// for the client's answer. `reason` is cut to the 123 bytes a frame holds.
std::string raw_close_frame(std::uint16_t code, std::string_view reason) {
  // 0x88 is the final-fragment bit plus the close opcode. The cut keeps the length at 2 + 123 =
  // 125, the most a one-byte length can state; server frames carry no mask. Code 1000 (0x03e8)
  // with reason "bye" gives 88 05 03 e8 and the three letters.
  std::string frame{'\x88', static_cast<char>(2 + std::min<std::size_t>(reason.size(), 123)),
                    static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
  frame.append(reason.substr(0, 123));
  return frame;
}

// One frame as a client sends it (masked), unmasked.
struct ClientFrame {
  std::uint8_t opcode = 0;
  bool last = false;
  std::string payload;
};

// Takes the first whole frame off `bytes`; nothing while it is incomplete.
std::optional<ClientFrame> take_client_frame(std::string& bytes) {
  // The cast to unsigned matters: a plain char of 0x80 or more could be negative and spoil the
  // shifts and masks below.
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
  if (bytes.size() < 2) return std::nullopt;
  std::size_t at = 2;
  std::uint64_t length = byte(1) & 0x7f;
  // A 7-bit length of 126 or 127 means the real length follows in 2 or 8 big-endian bytes. For 126
  // followed by 03 e8 the loop below gives (3 << 8) | 0xe8 = 1000.
  const std::size_t extended = length == 126 ? 2 : length == 127 ? 8 : 0;
  if (bytes.size() < at + extended) return std::nullopt;
  if (extended > 0) length = 0;
  for (std::size_t index = 0; index < extended; ++index) length = (length << 8) | byte(at++);
  const bool masked = (byte(1) & 0x80) != 0;
  const std::size_t mask_at = at;
  if (masked) at += 4;
  // Compared by subtraction because at + length could wrap for a huge 64-bit length; the first
  // test keeps the subtraction itself from going below zero.
  if (bytes.size() < at || bytes.size() - at < length) return std::nullopt;
  ClientFrame frame{static_cast<std::uint8_t>(byte(0) & 0x0f), (byte(0) & 0x80) != 0, bytes.substr(at, length)};
  if (masked) {
    // The payload is XORed with the four mask bytes in rotation, so payload byte 5 uses mask byte
    // 1.
    for (std::size_t index = 0; index < frame.payload.size(); ++index) frame.payload[index] ^= bytes[mask_at + index % 4];
  }
  // Only this frame is removed; bytes of a following frame that came in the same read stay for the
  // next call.
  bytes.erase(0, at + length);
  return frame;
}

}  // namespace

std::optional<std::string> UpgradeRequest::header(std::string_view name) const {
  return net::find_field(headers, name);
}

// Counts repeated headers, which header() can't reveal because it gives just the first.
std::size_t UpgradeRequest::count(std::string_view name) const {
  return static_cast<std::size_t>(
      std::count_if(headers.begin(), headers.end(), [&](const auto& header) { return equals_ignoring_ascii_case(header.first, name); }));
}

awaitable<bool> TestPeer::accept() {
  // The transport moves into the WebSocket stream, so from here on transport_ is empty and
  // refuse() can no longer be used.
  websocket_.emplace(std::move(*transport_));
  transport_.reset();
  // serve() has already read the request off the socket, so it is passed in; the overload without
  // it would wait for a second one.
  auto [ec] = co_await websocket_->async_accept(upgrade_);
  co_return !ec;
}

awaitable<void> TestPeer::refuse(unsigned status, std::string body, std::string content_type) {
  http::response<http::string_body> response(static_cast<http::status>(status), 11);
  response.set(http::field::content_type, content_type);
  response.keep_alive(false);
  response.body() = std::move(body);
  // Sets Content-Length from the body, so it has to come after the body is assigned.
  response.prepare_payload();
  co_await http::async_write(*transport_, response);
  boost::system::error_code ignored;
  // Ends just the sending side, below TLS, so the client reads the whole response and then the end
  // of the stream.
  transport_->tcp().socket().shutdown(net::TcpSocket::shutdown_send, ignored);
}

awaitable<bool> TestPeer::send_text(std::string text) {
  // The text or binary mode sticks to the stream, so each send sets its own before writing.
  websocket_->text(true);
  auto [ec, n] = co_await websocket_->async_write(boost::asio::buffer(text));
  co_return !ec;
}

awaitable<bool> TestPeer::send_binary(std::string bytes) {
  websocket_->binary(true);
  auto [ec, n] = co_await websocket_->async_write(boost::asio::buffer(bytes));
  co_return !ec;
}

awaitable<bool> TestPeer::send_raw(std::string frames) {
  auto [ec, n] = co_await boost::asio::async_write(websocket_->next_layer(), boost::asio::buffer(frames));
  co_return !ec;
}

awaitable<bool> TestPeer::close(std::uint16_t code, std::string reason) {
  auto [ec] = co_await websocket_->async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason));
  co_return !ec;
}

awaitable<void> TestPeer::close_and_drop(std::uint16_t code, std::string reason) {
  const std::string frame = raw_close_frame(code, reason);
  // The write's result is dropped: the connection is shut down whether or not the close frame got
  // out.
  co_await boost::asio::async_write(websocket_->next_layer(), boost::asio::buffer(frame));
  boost::system::error_code ignored;
  websocket_->next_layer().tcp().socket().shutdown(net::TcpSocket::shutdown_both, ignored);
}

awaitable<void> TestPeer::close_and_hold(std::uint16_t code, std::string reason) {
  // Reading stops first, so that a read of the script's own (a streaming
  // server's) never sees the client's answer and lets Beast end the
  // connection; the client is told nothing of it. Beast closes its socket
  // when that read fails, so the connection is held by a descriptor of its
  // own, which sends nothing until the server stops.
  auto& socket = websocket_->next_layer().tcp().socket();
  const FileDescriptor held(::dup(socket.native_handle()));
  boost::system::error_code ignored;
  socket.shutdown(net::TcpSocket::shutdown_receive, ignored);
  const std::string frame = raw_close_frame(code, reason);
  co_await boost::asio::async_write(websocket_->next_layer(), boost::asio::buffer(frame));
  co_await stall();
}

awaitable<void> TestPeer::trickle(std::chrono::milliseconds interval) {
  // An unmasked text frame of 1,000 bytes (16-bit length), written below
  // Beast so that its payload can come slowly.
  const std::string header{'\x81', '\x7e', '\x03', '\xe8'};
  auto [header_ec, header_n] = co_await boost::asio::async_write(websocket_->next_layer(), boost::asio::buffer(header));
  if (header_ec) co_return;
  net::SteadyTimer timer(co_await boost::asio::this_coro::executor);
  for (int sent = 0; sent < 1'000; ++sent) {
    timer.expires_after(interval);
    co_await timer.async_wait();
    auto [ec, n] = co_await boost::asio::async_write(websocket_->next_layer(), boost::asio::buffer("x", 1));
    if (ec) co_return;
  }
}

awaitable<void> TestPeer::ping_only(std::chrono::milliseconds interval) {
  net::SteadyTimer timer(co_await boost::asio::this_coro::executor);
  for (;;) {
    timer.expires_after(interval);
    co_await timer.async_wait();
    auto [ec] = co_await websocket_->async_ping({});
    if (ec) co_return;
  }
}

awaitable<void> TestPeer::answer_close_and_hold() {
  // Without a close frame seen by receive(), the answer carries 1000, normal closure.
  const std::string frame = raw_close_frame(client_close_ ? client_close_->code : 1000, {});
  auto [ec, n] = co_await boost::asio::async_write(websocket_->next_layer(), boost::asio::buffer(frame));
  if (ec) co_return;
  // Nothing is written from now on: a client tearing down ends at any byte
  // (Beast's TCP teardown stops at the first read that gives data). Its end
  // is its FIN or reset, read below TLS, its close_notify read as bytes.
  auto& tcp = websocket_->next_layer().tcp().socket();
  for (;;) {
    char piece[4096];
    auto [read_ec, read_n] = co_await tcp.async_read_some(boost::asio::buffer(piece));
    if (read_ec) co_return;
  }
}

awaitable<void> TestPeer::hold_until_client_gone() {
  // 0x89 0x00 is a final, unmasked ping with no payload. The character list keeps the zero byte,
  // where a string literal would end at it.
  const std::string ping{'\x89', '\x00'};
  net::SteadyTimer timer(co_await boost::asio::this_coro::executor);
  for (;;) {
    timer.expires_after(std::chrono::milliseconds(10));
    auto [timer_ec] = co_await timer.async_wait();
    if (timer_ec) co_return;
    auto [ec, n] = co_await boost::asio::async_write(websocket_->next_layer(), boost::asio::buffer(ping));
    if (ec) co_return;
  }
}

void TestPeer::record_message(const ReceivedMessage& message) {
  server_->listener_.record([&] { server_->received_.push_back(message); });
}

awaitable<std::optional<ReceivedMessage>> TestPeer::receive_below_beast() {
  // Kept outside the loop so that the fragments of one message add up across frames.
  ReceivedMessage message;
  for (;;) {
    // Buffered bytes are tried before the socket: one read may bring several frames, and reading
    // first could wait forever while a whole frame is already here.
    std::optional<ClientFrame> frame = take_client_frame(raw_bytes_);
    if (!frame) {
      char piece[16 * 1024];
      auto [ec, n] = co_await websocket_->next_layer().async_read_some(boost::asio::buffer(piece));
      if (ec) co_return std::nullopt;
      raw_bytes_.append(piece, n);
      continue;
    }
    if (frame->opcode == 0x8) {
      const std::string& body = frame->payload;
      ReceivedClose close;
      // A close payload starts with a two-byte big-endian code, 03 e8 for 1000, and the rest is
      // the reason. With no payload the code stays 0.
      if (body.size() >= 2) {
        close.code = static_cast<std::uint16_t>((static_cast<std::uint8_t>(body[0]) << 8) | static_cast<std::uint8_t>(body[1]));
        close.reason = body.substr(2);
      }
      client_close_ = close;
      co_return std::nullopt;
    }
    if (frame->opcode > 0x2) continue;  // pings and pongs
    // A continuation frame (opcode 0) keeps the type given by the message's first frame.
    if (frame->opcode != 0x0) message.binary = frame->opcode == 0x2;
    message.data += frame->payload;
    if (!frame->last) continue;
    message.received_at = std::chrono::steady_clock::now();
    record_message(message);
    co_return message;
  }
}

awaitable<std::optional<ReceivedMessage>> TestPeer::receive() {
  if (raw_reads_) co_return co_await receive_below_beast();
  boost::beast::flat_buffer buffer;
  auto [ec, n] = co_await websocket_->async_read(buffer);
  if (ec) {
    // Beast reports closed when the closing handshake took place. After other errors client_close_
    // stays unset, which lets a script tell a close from a broken connection.
    if (ec == websocket::error::closed) {
      client_close_ = ReceivedClose{websocket_->reason().code, std::string(websocket_->reason().reason.data(), websocket_->reason().reason.size())};
    }
    co_return std::nullopt;
  }
  ReceivedMessage message{websocket_->got_binary(), boost::beast::buffers_to_string(buffer.data()),
                          std::chrono::steady_clock::now()};
  record_message(message);
  co_return message;
}

awaitable<void> TestPeer::stall() {
  // This expiry is never reached, so the wait ends only when the coroutine is cancelled or
  // destroyed.
  net::SteadyTimer timer(co_await boost::asio::this_coro::executor, std::chrono::steady_clock::time_point::max());
  co_await timer.async_wait();
}

// listener_ is declared last, so the script, options and TLS context that serve() uses exist
// before it is built, and it is destroyed before them.
WebSocketTestServer::WebSocketTestServer(Script script, Options options)
    : script_(std::move(script)),
      options_(options),
      tls_context_(options.tls ? server_tls_context(options.certificate) : nullptr),
      listener_([this](net::TcpSocket socket) { return serve(std::move(socket)); }) {}

awaitable<void> WebSocketTestServer::accept_and_echo(TestPeer& peer) {
  if (!co_await peer.accept()) co_return;
  while (auto message = co_await peer.receive()) {
    // The echo keeps the type of the message: binary goes back as binary, text as text.
    const bool sent = message->binary ? co_await peer.send_binary(std::move(message->data))
                                      : co_await peer.send_text(std::move(message->data));
    if (!sent) co_return;
  }
}

std::string WebSocketTestServer::url(std::string_view host, std::string_view path) const {
  return std::string(options_.tls ? "wss://" : "ws://") + std::string(host) + ":" + std::to_string(port()) +
         std::string(path);
}

std::size_t WebSocketTestServer::connections() const { return listener_.connections(); }

std::vector<UpgradeRequest> WebSocketTestServer::requests() const {
  // The lambda returns by value, so the copy is made inside the listener's read and the caller
  // gets a snapshot.
  return listener_.read([&] { return requests_; });
}

std::vector<ReceivedMessage> WebSocketTestServer::received() const {
  return listener_.read([&] { return received_; });
}

bool WebSocketTestServer::wait_for_requests(std::size_t count, std::chrono::milliseconds deadline) const {
  // Records are only ever added, so "at least count" stays true once reached and extra requests
  // don't make the wait miss it.
  return listener_.wait(deadline, [&] { return requests_.size() >= count; });
}

bool WebSocketTestServer::wait_for_received(std::size_t count, std::chrono::milliseconds deadline) const {
  return listener_.wait(deadline, [&] { return received_.size() >= count; });
}

// The peer lives in this coroutine's frame and the script gets a reference, valid only until the
// script's coroutine finishes. A failed handshake or an unreadable request ends the connection
// with nothing recorded and no script run.
awaitable<void> WebSocketTestServer::serve(net::TcpSocket socket) {
  net::TcpStream tcp(std::move(socket));
  TestPeer peer;
  peer.server_ = this;
  if (tls_context_) {
    peer.transport_.emplace(std::move(tcp), tls_context_);
    auto [ec] = co_await peer.transport_->tls()->async_handshake(ssl::stream_base::server);
    if (ec) co_return;
  } else {
    peer.transport_.emplace(std::move(tcp));
  }
  boost::beast::flat_buffer buffer;
  auto [ec, n] = co_await http::async_read(*peer.transport_, buffer, peer.upgrade_);
  if (ec) co_return;
  peer.request_.method = std::string(peer.upgrade_.method_string());
  peer.request_.target = std::string(peer.upgrade_.target());
  for (const auto& field : peer.upgrade_) {
    // Fields are copied one by one in arrival order, repeats included, which count() relies on.
    peer.request_.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  }
  // Recorded before the script starts, so wait_for_requests() can return while the upgrade is
  // still unanswered.
  listener_.record([&] { requests_.push_back(peer.request_); });
  co_await script_(peer);
}

}  // namespace kelvra::testing
