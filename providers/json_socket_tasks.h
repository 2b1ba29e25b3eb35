#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "base/channel.h"
#include "base/result.h"
#include "base/task.h"
#include "base/watch.h"
#include "net/websocket_client.h"
#include "providers/audio_frame.h"
#include "providers/connection_failure.h"
#include "providers/idle_timer.h"
#include "providers/managed_relay.h"
#include "providers/provider_error.h"
#include "providers/provider_audio_input.h"
#include "providers/provider_event.h"

namespace kelvra::providers {

// One read of a service's socket: a text (a binary frame's bytes read as
// UTF-8, invalid sequences replaced), the server's close frame (nothing when
// it carried no status; once a close frame came, it is the result however
// the transport then ended, a TCP drop without TLS close_notify included,
// and a peer that holds the connection open is given up after
// net::websocket_close_grace),
// the end of the stream, or a read error. Ping and pong frames never surface.
struct ServerText {
  std::string text;
};
struct ServerClose {
  std::optional<CloseFrame> frame;
};
struct StreamEnd {};
struct ReadFailure {
  std::string description;  // for the log
  bool aborted = false;  // ended here: a close of our own, or cancellation
  ConnectionFailure kind = ConnectionFailure::Broken;
};
using ServerRead = std::variant<ServerText, ServerClose, StreamEnd, ReadFailure>;

// One read as the frame's own bytes, for binary services.
struct ServerFrame {
  std::string bytes;
  bool binary = false;
};
using ServerFrameRead = std::variant<ServerFrame, ServerClose, StreamEnd, ReadFailure>;
boost::asio::awaitable<ServerFrameRead> read_server_frame(net::WebSocketStream& socket);

// The error of a read failure while a session starts: Network with its
// kind's text, its cause logged; a cancelled read's cause, unlogged, since a
// cancelled start's result is never shown.
ProviderError start_read_error(const ReadFailure& failure);

// For the handshakes, which own the socket until the tasks start. A message
// over service_json_message_max or nested deeper than
// service_json_depth_max (providers/service_json.h) is a read failure.
boost::asio::awaitable<ServerRead> read_server_text(net::WebSocketStream& socket);
// Sends one text frame; the error's description when it fails.
boost::asio::awaitable<std::optional<std::string>> send_text_frame(net::WebSocketStream& socket,
                                                                   std::string_view text);
// Sends one binary frame; the error's description when it fails.
boost::asio::awaitable<std::optional<std::string>> send_binary_frame(net::WebSocketStream& socket,
                                                                     std::span<const std::uint8_t> bytes);

// The next server text while a session is being set up. A close frame
// gives Network with its close text, the end of the stream Network with the
// Dropped text, a read error Network with its kind's text (the lower
// layer's words, "socket closed" or the error's description, go to the
// log).
boost::asio::awaitable<Result<std::string, ProviderError>> read_handshake_text(net::WebSocketStream& socket);

// What a JSON service plugs into its two socket tasks.
struct JsonSessionHooks {
  // Writes one PCM batch as the text of one service message into `message`,
  // replacing what it held: the writer keeps one buffer for all of them.
  std::function<void(std::span<const std::uint8_t> pcm, std::string& message)> build_audio_message;
  // Sent once the writer finds the provider closed. Empty: the service has no
  // such message, and the writer sends a WebSocket close frame instead.
  std::string closing_message;
  // The events one server text stands for, in order; none is fine. A Failed
  // or Ended event ends the reader after it is sent.
  std::function<std::vector<ProviderEvent>(std::string_view text)> parse;
  // The session's key or relay token, hidden in every Failed text that the
  // parser gives.
  std::string secret;
};

// Bytes per audio message and the writer's idle period.
struct WriterParameters {
  std::size_t batch_bytes = 0;
  std::chrono::nanoseconds idle_period{0};
};

// True when the closing message contains "session.close" (OpenAI).
bool close_message_wants_long_batches(std::string_view closing_message);
// 9,600 bytes and 200 ms for long batches (200 ms of 24 kHz audio), else
// 3,200 bytes and 100 ms (100 ms of 16 kHz audio).
WriterParameters writer_parameters_for(std::string_view closing_message);

// A read that failed because the session closed its own connection after
// `closed` was set (a close frame of its own, or its TCP socket given up):
// the end the session asked for, not a failure.
bool ended_by_own_close(const ReadFailure& failure, net::WebSocketStream& socket, bool closed);

// How a session's connection ends once its writer has stopped (the closing
// message sent, or a send failed): the service ends the session itself (its
// last events, then its close frame or the stream's end), which `reader`
// meets. The reader is waited for at most `service_end_wait` (the longest a
// caller waits for the final usage after close(), so nothing it waits for is
// cut), whatever it still holds for a caller; none with `closing_frame` (the
// writer's close frame is the end, and the close below completes it). Then
// the connection is closed politely within net::websocket_close_grace, and
// its TCP socket when the grace ends, however the peer answers (also one
// that answers our close frame and then holds TCP): a session never stays
// open at the service. Runs on the socket's executor; `socket` is shared with
// the reader, which ends on its own (a read of the closed socket fails at
// once).
boost::asio::awaitable<void> end_session_connection(std::shared_ptr<net::WebSocketStream> socket,
                                                    TaskHandle<void> reader, bool closing_frame,
                                                    std::chrono::nanoseconds service_end_wait);

// Runs `session_end` (a session's writing side, then end_session_connection)
// and closes the connection's TCP socket once `bound` has passed since the
// session's tie went (close(), or a later session's writer: SessionAudio),
// unless `session_end` finished first: a send that a service reading
// nothing holds up cannot keep the connection past its bound, and the
// failed send then lets `session_end` finish. Runs on the socket's executor.
boost::asio::awaitable<void> bound_session_end(std::shared_ptr<net::WebSocketStream> socket, WatchReceiver<bool> tie,
                                               std::chrono::nanoseconds bound,
                                               boost::asio::awaitable<void> session_end);
// The longest a session's connection lives after close(): the service's
// time to end it (none when our close frame is the end) and the close grace.
std::chrono::nanoseconds session_close_bound(bool closing_frame, std::chrono::nanoseconds service_end_wait);

// Starts the session's writer and reader, detached, on the socket's executor
// and returns the session's audio: the sending side of the writer's
// 128-frame channel and the tie. Once the writer stops the connection ends
// as end_session_connection says, at the latest session_close_bound after
// the tie goes (bound_session_end).
//
// Writer: cuts the frames into batches of `batch_bytes` and sends each as one
// message; once idle (an idle period without frames, longer after a frame:
// next_frame_or_idle) it sends one batch of silence, and repeats that every
// period; when close_provider_audio() closes its channel, or at the first
// idle wake after `closed` is set, it sends what is still queued, then the
// closing message (without one, the close frame goes as the connection
// ends), and ends. A failed audio send ends it. Reader: turns each server
// text into events through `hooks.parse`, waiting for room on `events`; it
// ends at the end of the stream, a read error (its kind's text; "socket read
// failed" and the error go to the log), a close frame (quietly when `closed`
// is set, else with the close text), or a Failed or Ended event; quietly at
// a read that ended_by_own_close. Both hold only what they are given, never
// the provider.
SessionAudio start_socket_tasks(net::WebSocketStream socket, Sender<ProviderEvent> events,
                                std::shared_ptr<std::atomic<bool>> closed, JsonSessionHooks hooks,
                                std::shared_ptr<IdleTimer> idle_timer, std::chrono::nanoseconds service_end_wait,
                                std::optional<WriterParameters> parameters = std::nullopt);

}  // namespace kelvra::providers
