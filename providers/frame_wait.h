#pragma once

#include <chrono>
#include <optional>

#include <boost/asio/awaitable.hpp>

#include "base/channel.h"
#include "providers/audio_frame.h"
#include "providers/idle_timer.h"

namespace kelvra::providers {

// The session writers' wait: the next frame, or nothing once an idle period
// passed without one. Once every sender is gone (`senders_gone` remembers
// it) only the period is waited for. A frame is never lost to the losing
// branch.
boost::asio::awaitable<std::optional<AudioFrame>> next_frame_or_idle(Receiver<AudioFrame>& frames,
                                                                     IdleTimer& idle_timer,
                                                                     std::chrono::nanoseconds period,
                                                                     bool& senders_gone);

// Releases the frames still queued when a writer ends, instead of keeping
// them until the provider drops its sender.
struct ReleaseQueuedFrames {
  Receiver<AudioFrame>& frames;
  ~ReleaseQueuedFrames();
};

}  // namespace kelvra::providers
