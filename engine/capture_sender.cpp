/*
 * Passes captured blocks into the channel of the current run and swaps that channel when a new run
 * starts. One mutex spans the checks, the enqueue and the swap, so a block falls wholly before or
 * after a swap.
 */
#include "engine/capture_sender.h"

namespace kelvra::engine {

CaptureSender::CaptureSender(std::size_t capacity, const Clock& clock, std::shared_ptr<HeardAudio> heard)
    : capacity_(capacity), clock_(clock), heard_(std::move(heard)), sender_(make_channel<CapturedAudio>(capacity).sender) {}

ForwardOutcome CaptureSender::forward(CapturedAudio block,
                                      std::optional<std::chrono::steady_clock::time_point> captured_at,
                                      const std::optional<ExpectedRoute>& expected) {
  if (heard_ && block.from_server) heard_->note();
  std::lock_guard lock(mutex_);
  // A route without a counter counts as superseded; a block routed under 4 is skipped once the
  // counter reads 5.
  if (expected && (!expected->counter || expected->counter->load() != expected->value)) return ForwardOutcome::Skipped;
  // A block without a capture time skips this check.
  if (captured_at && *captured_at < accept_after_) return ForwardOutcome::Skipped;
  switch (sender_.try_send(std::move(block)).status) {
    case SendStatus::Sent: return ForwardOutcome::Sent;
    case SendStatus::Full: return ForwardOutcome::Full;
    case SendStatus::Closed: return ForwardOutcome::Closed;
  }
  return ForwardOutcome::Closed;
}

Receiver<CapturedAudio> CaptureSender::replace() {
  std::lock_guard lock(mutex_);
  auto channel = make_channel<CapturedAudio>(capacity_);
  accept_after_ = clock_.steady_now();
  sender_ = std::move(channel.sender);
  return std::move(channel.receiver);
}

}  // namespace kelvra::engine
