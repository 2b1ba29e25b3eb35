#include "providers/doubao/doubao_session_tasks.h"

#include "base/log.h"
#include "base/pcm_batcher.h"
#include "base/task.h"
#include "providers/doubao/doubao_requests.h"
#include "providers/doubao/doubao_responses.h"
#include "providers/doubao/protobuf_wire.h"
#include "providers/frame_wait.h"
#include "providers/json_socket_tasks.h"
#include "providers/managed_relay.h"
#include "providers/provider_audio_input.h"

namespace kelvra::providers {
namespace {

using boost::asio::awaitable;
using SharedWebSocket = std::shared_ptr<net::WebSocketStream>;
using Messages = Sender<ByteBuffer>;

// Sends every batch the frame completes; false once the socket writer is gone.
awaitable<bool> send_batches(Messages& messages, PcmBatcher& batcher, const AudioFrame& frame) {
  if (!frame.pcm) co_return true;
  for (const ByteBuffer& batch : append_pcm_batch(batcher, *frame.pcm)) {
    // Named, not a temporary: GCC 12 may destroy a temporary argument of a
    // coroutine call inside co_await twice.
    ByteBuffer message = encode_audio_message(batch);
    if (!co_await messages.send(std::move(message))) co_return false;
  }
  co_return true;
}

awaitable<void> run_batcher(Receiver<AudioFrame> frames, Messages messages, std::shared_ptr<std::atomic<bool>> closed,
                            std::shared_ptr<IdleTimer> idle_timer) {
  ReleaseQueuedFrames release{frames};

  PcmBatcher batcher = new_pcm_batcher(doubao_batch_bytes);
  FrameWait wait;
  for (;;) {
    std::optional<AudioFrame> frame = co_await next_frame_or_idle(frames, *idle_timer, doubao_tick, wait);
    if (frame) {
      if (!co_await send_batches(messages, batcher, *frame)) co_return;
      continue;
    }
    if (closed->load()) {
      // The partial batch is dropped; the session is over either way.
      ByteBuffer finish(doubao_finish_message.begin(), doubao_finish_message.end());
      co_await messages.send(std::move(finish));
      co_return;
    }
    ByteBuffer silence = encode_audio_message(alloc_pcm_batch(batcher));
    if (!co_await messages.send(std::move(silence))) co_return;
  }
}

awaitable<void> run_socket_writer(SharedWebSocket socket, Receiver<ByteBuffer> messages, TaskHandle<void> reader,
                                  std::chrono::nanoseconds service_end_wait) {
  while (auto message = co_await messages.receive()) {
    if (co_await send_binary_frame(*socket, *message)) break;
  }
  co_await end_session_connection(std::move(socket), std::move(reader), false, service_end_wait);
}

struct ReaderState {
  std::string secret;
  bool audio_diagnostics = false;
  PcmCarry carry;
  std::uint64_t odd_chunks = 0;
};

// The events of one binary message, and whether the reader stops after it.
struct Reaction {
  std::optional<ProviderEvent> event;
  bool stop = false;
};

Reaction react(ReaderState& state, std::string_view message) {
  const std::uint64_t event = find_varint_field(message, 2).value_or(0);
  switch (event) {
    case doubao_event::usage_report: {
      if (auto usage = decode_usage_report(message)) return {ProviderEvent{std::move(*usage)}};
      return {ProviderEvent{ProviderEvent::Notice{std::string(notice_usage_unavailable)}}};
    }
    case doubao_event::speech_audio: {
      const std::string_view chunk = find_bytes_field(message, 3).value_or(std::string_view());
      if (chunk.size() % 2 == 1) ++state.odd_chunks;
      ByteBuffer paired = pair_pcm_bytes(state.carry, chunk);
      if (paired.empty()) return {};
      return {ProviderEvent{ProviderEvent::Audio{make_audio_frame(std::move(paired), doubao_sample_rate)}}};
    }
    case doubao_event::source_text:
    case doubao_event::source_text_end:
    case doubao_event::translation_text:
    case doubao_event::translation_text_end: {
      if (auto subtitle = decode_subtitle(message)) return {ProviderEvent{std::move(*subtitle)}};
      return {};
    }
    case doubao_event::session_finished:
      if (state.audio_diagnostics) {
        log::failure("KELVRA_DOUBAO_TTS odd_chunks={} trailing_byte={}", state.odd_chunks,
                     state.carry.has_byte ? "true" : "false");
      }
      return {ProviderEvent{ProviderEvent::Ended{}}, true};
    case doubao_event::session_failed:
      return {ProviderEvent{ProviderEvent::Failed{session_failed_text(message, state.secret)}}, true};
    default: return {};
  }
}

awaitable<void> run_reader(SharedWebSocket socket, Sender<ProviderEvent> events,
                           std::shared_ptr<std::atomic<bool>> closed, ReaderState state) {
  for (;;) {
    ServerFrameRead read = co_await read_server_frame(*socket);
    if (std::holds_alternative<StreamEnd>(read)) co_return;
    if (auto* failure = std::get_if<ReadFailure>(&read)) {
      if (ended_by_own_close(*failure, *socket, closed->load())) co_return;
      ProviderEvent failed{
          ProviderEvent::Failed{reported_connection_failure(failure->kind, "doubao read failed: " + failure->description)}};
      co_await events.send(std::move(failed));
      co_return;
    }
    if (auto* close = std::get_if<ServerClose>(&read)) {
      // After our finish message the service may close before it confirms;
      // that is the end we asked for, not a failure.
      if (closed->load()) co_return;
      ProviderEvent failed{ProviderEvent::Failed{relay_close_text(close->frame)}};
      co_await events.send(std::move(failed));
      co_return;
    }
    const ServerFrame& frame = std::get<ServerFrame>(read);
    // Only a text frame without an event arrives here, and is skipped: one
    // with an event is not UTF-8 (event numbers are over 127), so its read
    // failed above.
    if (!frame.binary) continue;
    Reaction reaction = react(state, frame.bytes);
    // A closed event channel drops the event; reading goes on.
    if (reaction.event) co_await events.send(std::move(*reaction.event));
    if (reaction.stop) co_return;
  }
}

}  // namespace

SessionAudio start_doubao_session_tasks(net::WebSocketStream socket, Sender<ProviderEvent> events,
                                        std::shared_ptr<std::atomic<bool>> closed, DoubaoTaskSettings settings) {
  auto messages = make_channel<ByteBuffer>(doubao_message_channel_capacity);
  auto frames = make_channel<AudioFrame>(writer_channel_capacity);
  auto tie = make_watch(false);
  // Beast allows one read and one write in flight: the writer only writes,
  // the reader only reads.
  auto shared = std::make_shared<net::WebSocketStream>(std::move(socket));
  auto executor = shared->get_executor();
  spawn_task(executor, run_batcher(std::move(frames.receiver), std::move(messages.sender), closed,
                                   std::move(settings.idle_timer)));
  ReaderState state{std::move(settings.secret), settings.audio_diagnostics, {}, 0};
  TaskHandle<void> reader = spawn_task(executor, run_reader(shared, std::move(events), std::move(closed), std::move(state)));
  awaitable<void> session_end =
      run_socket_writer(shared, std::move(messages.receiver), std::move(reader), settings.service_end_wait);
  spawn_task(executor, bound_session_end(shared, std::move(tie.receiver),
                                         session_close_bound(false, settings.service_end_wait), std::move(session_end)));
  return SessionAudio(std::move(frames.sender), std::move(tie.sender));
}

}  // namespace kelvra::providers
