#include "providers/json_socket_tasks.h"

#include <fmt/format.h>

#include <boost/asio/buffer.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/error.hpp>

#include "base/pcm_batcher.h"
#include "base/select.h"
#include "base/task.h"
#include "base/unicode.h"
#include "net/asio_types.h"
#include "providers/frame_wait.h"
#include "providers/provider_audio_input.h"
#include "providers/service_error_text.h"
#include "providers/service_json.h"

namespace kelvra::providers {
namespace {

namespace websocket = boost::beast::websocket;
using boost::asio::awaitable;
using SharedWebSocket = std::shared_ptr<net::WebSocketStream>;

constexpr std::size_t long_batch_bytes = 9'600;
// What one read of a message takes from the socket at most, so that a
// message over its limit is refused after at most this much more.
constexpr std::size_t read_piece_bytes = 64 * 1024;
constexpr std::size_t short_batch_bytes = 3'200;

// What a read knows of a close frame it received: the grace timer started
// then, and whether the read has ended.
struct CloseWatch {
  std::optional<boost::asio::steady_timer> timer;
  bool read_done = false;
};

bool is_end_of_stream(const boost::system::error_code& ec) {
  return ec == boost::asio::error::eof || ec == boost::asio::ssl::error::stream_truncated;
}

void close_tcp(net::WebSocketStream& socket) {
  boost::system::error_code ignored;
  socket.next_layer().tcp().socket().close(ignored);
}

// Closes the TCP socket once `bound` has passed since the tie went, then
// waits to lose: the connection's own end always finishes first.
awaitable<void> close_when_bound_passes(SharedWebSocket socket, WatchReceiver<bool> tie,
                                        std::chrono::nanoseconds bound) {
  while (co_await tie.changed()) {
  }
  net::SteadyTimer timer(co_await boost::asio::this_coro::executor, bound);
  if (auto [ec] = co_await timer.async_wait(); ec) co_return;
  close_tcp(*socket);
  timer.expires_at(net::SteadyTimer::time_point::max());
  co_await timer.async_wait();
}


// Sends every whole batch the frame completes, each built in `message`;
// false when a send failed.
awaitable<bool> send_batches(net::WebSocketStream& socket, PcmBatcher& batcher, const AudioFrame& frame,
                             const JsonSessionHooks& hooks, std::string& message) {
  if (!frame.pcm) co_return true;
  for (const ByteBuffer& batch : batcher.append(*frame.pcm)) {
    hooks.build_audio_message(batch, message);
    const std::optional<std::string> failed = co_await send_text_frame(socket, message);
    if (failed) co_return false;
  }
  co_return true;
}

awaitable<void> run_writer(SharedWebSocket socket, Receiver<AudioFrame> frames,
                           std::shared_ptr<std::atomic<bool>> closed, JsonSessionHooks hooks,
                           std::shared_ptr<IdleTimer> idle_timer, WriterParameters parameters) {
  ReleaseQueuedFrames release{frames};
  PcmBatcher batcher(parameters.batch_bytes);
  FrameWait wait;
  std::string message;
  for (;;) {
    std::optional<AudioFrame> frame = co_await next_frame_or_idle(frames, *idle_timer, parameters.idle_period, wait);
    if (frame) {
      const bool sent = co_await send_batches(*socket, batcher, *frame, hooks, message);
      if (!sent) co_return;
      continue;
    }
    if (closed->load()) {
      // Frames accepted before the close still go out, in order; the partial
      // batch does not.
      for (auto queued = frames.try_receive(); queued.status == ReceiveStatus::Received;
           queued = frames.try_receive()) {
        const bool sent = co_await send_batches(*socket, batcher, *queued.value, hooks, message);
        if (!sent) co_return;
      }
      // Either way the session is over; a failed send needs nothing more.
      // Without a closing message the close frame is the end, sent as the
      // connection ends (end_session_connection).
      if (!hooks.closing_message.empty()) co_await send_text_frame(*socket, hooks.closing_message);
      co_return;
    }
    hooks.build_audio_message(batcher.silence(), message);
    co_await send_text_frame(*socket, message);
  }
}

awaitable<void> run_reader(SharedWebSocket socket, Sender<ProviderEvent> events,
                           std::shared_ptr<std::atomic<bool>> closed, JsonSessionHooks hooks) {
  for (;;) {
    ServerRead read = co_await read_server_text(*socket);
    if (std::holds_alternative<StreamEnd>(read)) co_return;
    if (auto* failure = std::get_if<ReadFailure>(&read)) {
      if (ended_by_own_close(*failure, *socket, closed->load())) co_return;
      ProviderEvent failed{
          ProviderEvent::Failed{reported_connection_failure(failure->kind, "socket read failed: " + failure->description)}};
      co_await events.send(std::move(failed));
      co_return;
    }
    if (auto* close = std::get_if<ServerClose>(&read)) {
      if (closed->load()) co_return;
      ProviderEvent failed{ProviderEvent::Failed{relay_close_text(close->frame)}};
      co_await events.send(std::move(failed));
      co_return;
    }
    std::vector<ProviderEvent> parsed = hooks.parse(std::get<ServerText>(read).text);
    for (ProviderEvent& event : parsed) {
      auto* failed = std::get_if<ProviderEvent::Failed>(&event.value);
      if (failed && failed->text) failed->text = clean_service_error_text(*failed->text, hooks.secret);
      const bool last = failed || std::holds_alternative<ProviderEvent::Ended>(event.value);
      // A closed event channel drops the event; reading goes on.
      co_await events.send(std::move(event));
      if (last) co_return;
    }
  }
}

// Runs the writer, then ends the connection; the reader runs beside it.
awaitable<void> run_writer_then_end(SharedWebSocket socket, Receiver<AudioFrame> frames,
                                    std::shared_ptr<std::atomic<bool>> closed, JsonSessionHooks hooks,
                                    std::shared_ptr<IdleTimer> idle_timer, WriterParameters parameters,
                                    TaskHandle<void> reader, std::chrono::nanoseconds service_end_wait) {
  const bool closing_frame = hooks.closing_message.empty();
  co_await run_writer(socket, std::move(frames), std::move(closed), std::move(hooks), std::move(idle_timer),
                      parameters);
  co_await end_session_connection(std::move(socket), std::move(reader), closing_frame, service_end_wait);
}

}  // namespace

bool ended_by_own_close(const ReadFailure& failure, net::WebSocketStream& socket, bool closed) {
  // Our close frame aborts the read that was waiting; a read of the socket
  // we gave up finds it closed.
  return closed && (failure.aborted || !socket.next_layer().tcp().socket().is_open());
}

awaitable<void> end_session_connection(SharedWebSocket socket, TaskHandle<void> reader, bool closing_frame,
                                       std::chrono::nanoseconds service_end_wait) {
  if (!closing_frame) {
    auto reader_ended = co_await reader.wait_for(service_end_wait);
    (void)reader_ended;
  }
  // Beast's polite close: our close frame and the peer's answer, then the
  // transport's own shutdown; a close frame that came already ended the
  // stream in the reader's read. The grace closes the socket itself: once
  // the peer has answered, Beast's TLS shutdown and TCP teardown heed no
  // cancellation, and a peer that then holds the connection would keep
  // them (and any race that waits for its loser) until Beast's own limit.
  if (socket->is_open()) {
    auto grace = std::make_shared<net::SteadyTimer>(co_await boost::asio::this_coro::executor,
                                                    net::websocket_close_grace);
    grace->async_wait([socket, grace](boost::system::error_code ec) {
      if (!ec) close_tcp(*socket);
    });
    auto [ec] = co_await socket->async_close(websocket::close_code::normal);
    (void)ec;
    grace->cancel();
  }
  close_tcp(*socket);
}

awaitable<void> bound_session_end(SharedWebSocket socket, WatchReceiver<bool> tie, std::chrono::nanoseconds bound,
                                  awaitable<void> session_end) {
  awaitable<void> bounded = close_when_bound_passes(std::move(socket), std::move(tie), bound);
  auto ended = co_await select(std::move(session_end), std::move(bounded));
  (void)ended;
}

std::chrono::nanoseconds session_close_bound(bool closing_frame, std::chrono::nanoseconds service_end_wait) {
  return (closing_frame ? std::chrono::nanoseconds(0) : service_end_wait) + net::websocket_close_grace;
}

awaitable<ServerFrameRead> read_server_frame(net::WebSocketStream& socket) {
  boost::beast::flat_buffer buffer;
  // Beast answers a close frame and then tears the transport down inside this
  // read; behind a load balancer that drops TCP without TLS close_notify the
  // read ends with the teardown's error (stream_truncated, a reset) instead
  // of `closed`, and a peer that holds the connection open would keep it
  // waiting until the link's idle limit, since a received close does not
  // re-arm Beast's timer. The frame received decides all the same, so the
  // teardown gets websocket_close_grace and then the socket is closed.
  // Shared, not a local of this frame: the stream keeps the callback until
  // it is replaced, and the timer's handler may run after the read.
  auto watch = std::make_shared<CloseWatch>();
  socket.control_callback([watch, &socket](websocket::frame_type kind, boost::beast::string_view) {
    if (kind != websocket::frame_type::close || watch->timer) return;
    watch->timer.emplace(socket.get_executor(), net::websocket_close_grace);
    watch->timer->async_wait([watch, &socket](boost::system::error_code) {
      if (watch->read_done) return;
      boost::system::error_code ignored;
      socket.next_layer().tcp().socket().close(ignored);
    });
  });
  // The message's limit is kept here, not by Beast: Beast refuses an
  // oversized message by closing, and a failure of that closing's teardown
  // (a peer that sends on and drops the connection) would then be all the
  // read reports. A refused message is said as such whatever follows it.
  const std::size_t message_max = socket.read_message_max();
  socket.read_message_max(0);
  boost::system::error_code ec;
  bool too_large = false;
  do {
    auto [read_ec, n] = co_await socket.async_read_some(buffer, read_piece_bytes);
    ec = read_ec;
    too_large = !ec && message_max != 0 && buffer.size() > message_max;
  } while (!ec && !too_large && !socket.is_message_done());
  socket.read_message_max(message_max);
  watch->read_done = true;
  if (watch->timer) watch->timer->cancel();
  socket.control_callback();
  if (too_large) {
    co_return ReadFailure{fmt::format("message over {} bytes", message_max), false, ConnectionFailure::TooLarge};
  }
  if (ec == websocket::error::closed || (ec && watch->timer)) {
    const websocket::close_reason& reason = socket.reason();
    if (reason.code == websocket::close_code::none) co_return ServerClose{};
    co_return ServerClose{CloseFrame{static_cast<std::uint16_t>(reason.code),
                                     std::string(reason.reason.data(), reason.reason.size())}};
  }
  if (is_end_of_stream(ec)) co_return StreamEnd{};
  if (ec) {
    co_return ReadFailure{ec.message(), ec == boost::asio::error::operation_aborted,
                          connection_failure_of(ec, ConnectionFailure::Broken)};
  }
  ServerFrame frame{boost::beast::buffers_to_string(buffer.data()), socket.got_binary()};
  // Beast checks a text message's UTF-8 as its frames come, but not at the
  // end of one whose last frame is empty: such a message fails here as Beast
  // fails the others.
  if (!frame.binary && !is_valid_utf8(frame.bytes)) {
    const boost::system::error_code bad_payload = websocket::error::bad_frame_payload;
    co_return ReadFailure{bad_payload.message(), false, ConnectionFailure::Broken};
  }
  co_return frame;
}

awaitable<ServerRead> read_server_text(net::WebSocketStream& socket) {
  // Beast fails a read past the limit without keeping the message; a text
  // nested too deeply fails here, before a parser builds a tree of it.
  socket.read_message_max(service_json_message_max);
  ServerFrameRead read = co_await read_server_frame(socket);
  if (auto* frame = std::get_if<ServerFrame>(&read)) {
    std::string text = frame->binary ? utf8_lossy(frame->bytes) : std::move(frame->bytes);
    if (!json_nesting_allowed(text)) co_return ReadFailure{"message nested too deeply", false, ConnectionFailure::TooLarge};
    co_return ServerText{std::move(text)};
  }
  if (auto* close = std::get_if<ServerClose>(&read)) co_return std::move(*close);
  if (auto* failure = std::get_if<ReadFailure>(&read)) co_return std::move(*failure);
  co_return StreamEnd{};
}

awaitable<Result<std::string, ProviderError>> read_handshake_text(net::WebSocketStream& socket) {
  ServerRead read = co_await read_server_text(socket);
  if (auto* text = std::get_if<ServerText>(&read)) co_return std::move(text->text);
  if (auto* close = std::get_if<ServerClose>(&read)) co_return fail(ProviderError::network(relay_close_text(close->frame)));
  if (auto* failure = std::get_if<ReadFailure>(&read)) co_return fail(start_read_error(*failure));
  co_return fail(connection_error(ConnectionFailure::Dropped, "socket closed"));
}

ProviderError start_read_error(const ReadFailure& failure) {
  // A cancelled start's result is never shown, and its cause is no fault.
  if (failure.aborted) return ProviderError::network(failure.description);
  return connection_error(failure.kind, failure.description);
}

awaitable<std::optional<std::string>> send_text_frame(net::WebSocketStream& socket, std::string_view text) {
  socket.text(true);
  auto [ec, n] = co_await socket.async_write(boost::asio::buffer(text.data(), text.size()));
  if (ec) co_return ec.message();
  co_return std::nullopt;
}

awaitable<std::optional<std::string>> send_binary_frame(net::WebSocketStream& socket,
                                                       std::span<const std::uint8_t> bytes) {
  socket.binary(true);
  auto [ec, n] = co_await socket.async_write(boost::asio::buffer(bytes.data(), bytes.size()));
  if (ec) co_return ec.message();
  co_return std::nullopt;
}

bool close_message_wants_long_batches(std::string_view closing_message) {
  return closing_message.find("session.close") != std::string_view::npos;
}

WriterParameters writer_parameters_for(std::string_view closing_message) {
  if (close_message_wants_long_batches(closing_message)) {
    return {long_batch_bytes, std::chrono::milliseconds(200)};
  }
  return {short_batch_bytes, std::chrono::milliseconds(100)};
}

SessionAudio start_socket_tasks(net::WebSocketStream socket, Sender<ProviderEvent> events,
                                std::shared_ptr<std::atomic<bool>> closed, JsonSessionHooks hooks,
                                std::shared_ptr<IdleTimer> idle_timer, std::chrono::nanoseconds service_end_wait,
                                std::optional<WriterParameters> parameters) {
  auto channel = make_channel<AudioFrame>(writer_channel_capacity);
  auto tie = make_watch(false);
  const WriterParameters chosen = parameters.value_or(writer_parameters_for(hooks.closing_message));
  // Beast allows one read and one write in flight on a stream, so the two
  // tasks share it: the writer only writes, the reader only reads.
  auto shared = std::make_shared<net::WebSocketStream>(std::move(socket));
  auto executor = shared->get_executor();
  TaskHandle<void> reader = spawn_task(executor, run_reader(shared, std::move(events), closed, hooks));
  const std::chrono::nanoseconds bound = session_close_bound(hooks.closing_message.empty(), service_end_wait);
  awaitable<void> session_end = run_writer_then_end(shared, std::move(channel.receiver), std::move(closed),
                                                    std::move(hooks), std::move(idle_timer), chosen,
                                                    std::move(reader), service_end_wait);
  spawn_task(executor, bound_session_end(shared, std::move(tie.receiver), bound, std::move(session_end)));
  return SessionAudio(std::move(channel.sender), std::move(tie.sender));
}

}  // namespace kelvra::providers
