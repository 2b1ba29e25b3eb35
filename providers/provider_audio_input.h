#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "base/channel.h"
#include "base/result.h"
#include "base/watch.h"
#include "providers/audio_frame.h"
#include "providers/provider_error.h"

namespace kelvra::providers {

// Frames waiting for a session's writer; the 129th is refused.
inline constexpr std::size_t writer_channel_capacity = 128;
// A full writer channel drops the frames that do not fit: a burst of local
// audio fills it faster than a writer on a working link empties it. Only a
// writer that took no frame for this long, while frames kept coming,
// cannot send, and ends the session.
inline constexpr std::chrono::seconds writer_stall_limit{5};

// What a provider holds of its current session: the sending side of the
// session's writer channel, and a tie that the session's tasks watch. Both
// go at close() or when a later session's writer takes their place; the
// tie's going reaches the tasks at once, also while a send to a service
// that reads nothing holds up the writer.
struct SessionAudio {
  SessionAudio(Sender<AudioFrame> frames, WatchSender<bool> tie) : frames(std::move(frames)), tie(std::move(tie)) {}
  // A writer whose tie nobody watches.
  SessionAudio(Sender<AudioFrame> frames) : SessionAudio(std::move(frames), make_watch(false).sender) {}

  Sender<AudioFrame> frames;
  WatchSender<bool> tie;  // never sent on; only its going counts
};

// The audio path into a provider's current session, shared by the provider
// object and its session's tasks.
//
// `closed` has its own reference count so the writer and reader hold it
// without the provider: close_provider_audio() sets it, a new session's
// writer installation clears it. `writer` is the current session's audio,
// absent until the first handshake completes; `pcm_lock` guards it so that a
// frame goes either to the old writer or to the new one.
struct ProviderAudioInput {
  std::shared_ptr<std::atomic<bool>> closed = std::make_shared<std::atomic<bool>>(false);
  std::mutex pcm_lock;
  std::optional<SessionAudio> writer;
  // Under pcm_lock: since when every frame found the channel full, and how
  // many were dropped for it in all.
  std::optional<std::chrono::steady_clock::time_point> full_since;
  std::uint64_t dropped_frames = 0;
};

// Hands `frame` to the current writer without waiting. A frame that finds
// the writer's channel full (128 frames) is dropped and counted, with a
// log line at each power of two. Errors: Protocol "provider session already
// closed" or "provider audio writer not started"; Network "provider audio
// input backlog exceeded" once the channel has been full for
// writer_stall_limit, or "provider audio writer closed". A refused frame is
// released. Any thread.
Result<void, ProviderError> push_provider_audio(
    ProviderAudioInput& input, AudioFrame frame,
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

// send_audio's common body: a frame at any rate but `expected_rate` is
// refused with SampleRateMismatch (and released), otherwise pushed.
Result<void, ProviderError> send_provider_audio(ProviderAudioInput& input, AudioFrame frame,
                                                std::uint32_t expected_rate);

// Puts a new session's writer in place of the old one (whose channel closes
// when that was its last sender, and whose tie goes), then clears `closed`.
void install_audio_writer(ProviderAudioInput& input, SessionAudio writer);

// close(): sets `closed` and drops the writer, whose channel then closes, so
// the session's writer sends what is queued and its closing message at once
// instead of at its next idle expiry, and whose tie's going starts the
// session's close bound (bound_session_end). Any thread; never waits.
void close_provider_audio(ProviderAudioInput& input);

}  // namespace kelvra::providers
