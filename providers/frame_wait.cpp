#include "providers/frame_wait.h"

#include "base/select.h"

namespace kelvra::providers {

boost::asio::awaitable<std::optional<AudioFrame>> next_frame_or_idle(Receiver<AudioFrame>& frames,
                                                                     IdleTimer& idle_timer,
                                                                     std::chrono::nanoseconds period,
                                                                     bool& senders_gone) {
  if (!senders_gone) {
    auto first = co_await select(frames.receive(), idle_timer.wait(period));
    if (first.index() == 1) co_return std::nullopt;
    if (auto& frame = std::get<0>(first)) co_return std::move(frame);
    senders_gone = true;
  }
  co_await idle_timer.wait(period);
  co_return std::nullopt;
}

ReleaseQueuedFrames::~ReleaseQueuedFrames() {
  frames.close();
  while (frames.try_receive().status == ReceiveStatus::Received) {
  }
}

}  // namespace kelvra::providers
