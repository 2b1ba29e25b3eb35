#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "base/channel.h"
#include "base/clock.h"
#include "engine/engine_audio_path.h"
#include "engine/heard_audio.h"

namespace kelvra::engine {

// Capacity of a meeting direction's capture channel, in blocks.
inline constexpr std::size_t capture_channel_capacity = 128;

enum class ForwardOutcome : std::uint8_t { Sent = 0, Full = 1, Closed = 2, Skipped = 3 };

// The counter a capture path was routed under and the value it must still hold.
struct ExpectedRoute {
  std::shared_ptr<const std::atomic<std::uint64_t>> counter;
  std::uint64_t value = 0;
};

// Where the Listen capture threads hand their blocks to the engine. Lives for
// the whole program; each Listen run takes a fresh channel of its own with
// replace(), so blocks captured before its start never reach it. Both calls
// are thread-safe and hold the lock only for the checks and a non-waiting
// enqueue or the swap.
class CaptureSender {
 public:
  // The first channel's receiver is dropped at once: blocks are refused as
  // Closed until the first replace().
  // Every block offered that the server delivered is noted in `heard` (if
  // any), sent or not.
  explicit CaptureSender(std::size_t capacity = capture_channel_capacity, const Clock& clock = Clock::system(),
                         std::shared_ptr<HeardAudio> heard = nullptr);

  // Never waits: a block that is not sent is dropped.
  ForwardOutcome forward(CapturedAudio block, std::optional<std::chrono::steady_clock::time_point> captured_at,
                         const std::optional<ExpectedRoute>& expected);

  // A new channel of the same capacity that accepts blocks captured from now
  // on; the previous run's channel ends once its other senders are gone.
  Receiver<CapturedAudio> replace();

 private:
  std::mutex mutex_;
  const std::size_t capacity_;
  const Clock& clock_;
  const std::shared_ptr<HeardAudio> heard_;
  Sender<CapturedAudio> sender_;
  std::chrono::steady_clock::time_point accept_after_{};
};

inline ForwardOutcome forward_capture_chunk(CaptureSender& sender, CapturedAudio block,
                                            std::optional<std::chrono::steady_clock::time_point> captured_at,
                                            const std::optional<ExpectedRoute>& expected) {
  return sender.forward(std::move(block), captured_at, expected);
}
inline Receiver<CapturedAudio> replace_capture_sender(CaptureSender& sender) { return sender.replace(); }

}  // namespace kelvra::engine
