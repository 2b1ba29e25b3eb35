/*
 * Races the frame channel against the idle timer for a session writer, and empties that channel
 * when the writer ends.
 */
#include "providers/frame_wait.h"

#include "base/select.h"

namespace kelvra::providers {

boost::asio::awaitable<std::optional<AudioFrame>> next_frame_or_idle(Receiver<AudioFrame>& frames,
                                                                     IdleTimer& idle_timer,
                                                                     std::chrono::nanoseconds period,
                                                                     FrameWait& wait) {
  if (!wait.senders_gone) {
    // With a period of 80 ms, the wait after a frame is 2,000 + 3 * 80 = 2,240 ms.
    const std::chrono::nanoseconds idle = wait.after_frame ? longest_capture_wait + 3 * period : period;
    auto first = co_await select(frames.receive(), idle_timer.wait(idle));
    // Index 0 alone does not mean a frame: the receive also wins, empty, when no sender is left.
    wait.after_frame = first.index() == 0 && std::get<0>(first).has_value();
    if (first.index() == 1) co_return std::nullopt;
    if (auto& frame = std::get<0>(first)) co_return std::move(frame);
    wait.senders_gone = true;
    co_return std::nullopt;
  }
  // A receive would now end at once every time, so the timer alone paces the caller.
  co_await idle_timer.wait(period);
  co_return std::nullopt;
}

ReleaseQueuedFrames::~ReleaseQueuedFrames() {
  frames.close();
  while (frames.try_receive().status == ReceiveStatus::Received) {
  }
}

}  // namespace kelvra::providers
