#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "base/channel.h"
#include "net/websocket_client.h"
#include "providers/audio_frame.h"
#include "providers/idle_timer.h"
#include "providers/provider_audio_input.h"
#include "providers/provider_event.h"

namespace kelvra::providers {

inline constexpr std::uint32_t doubao_sample_rate = 16'000;
// 1,280 samples: 80 ms at 16 kHz, one audio message.
inline constexpr std::size_t doubao_batch_bytes = 2'560;
inline constexpr std::chrono::milliseconds doubao_tick{80};
// Encoded messages between the batcher and the socket writer; a full channel
// stops the batcher, so send_audio's backlog limit takes effect.
inline constexpr std::size_t doubao_message_channel_capacity = 8;

struct DoubaoTaskSettings {
  std::string secret;  // the key or the relay's token, hidden in failure texts
  std::shared_ptr<IdleTimer> idle_timer;
  // Writes the KELVRA_DOUBAO_TTS line when the session finishes.
  bool audio_diagnostics = false;
  // How long the service may take to end the session after the finish
  // message (end_session_connection).
  std::chrono::nanoseconds service_end_wait{0};
};

// Starts a running Doubao session's three tasks, detached, on the socket's
// executor, and returns the session's audio: the sending side of the
// batcher's 128-frame channel and the tie (SessionAudio).
//
// Batcher: cuts frames into 2,560-byte audio messages; once idle (a tick
// without frames, longer after a frame: next_frame_or_idle) sends a silence
// message every tick; when close_provider_audio() closes its channel, or at
// the first idle wake after `closed` is set, sends the finish message and
// ends. Socket writer: sends each message as one binary frame, ends when the
// batcher has ended and all is sent, or at a send error; then the connection
// ends as end_session_connection says (providers/json_socket_tasks.h), after
// `service_end_wait`, and at the latest session_close_bound after the tie
// goes (bound_session_end). Reader: turns the service's binary messages into
// events, waiting for room on `events`; it stops at SessionFinished (Ended),
// SessionFailed, a read error or a close frame (Failed; quietly once
// `closed` is set, also at a read that ended_by_own_close), or the end of
// the stream. The tasks hold only what they are given, never the provider.
SessionAudio start_doubao_session_tasks(net::WebSocketStream socket, Sender<ProviderEvent> events,
                                        std::shared_ptr<std::atomic<bool>> closed, DoubaoTaskSettings settings);

}  // namespace kelvra::providers
