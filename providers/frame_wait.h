#pragma once

#include <chrono>
#include <optional>

#include <boost/asio/awaitable.hpp>

#include "base/channel.h"
#include "providers/audio_frame.h"
#include "providers/idle_timer.h"

namespace kelvra::providers {

// What a session writer's waits remember between them.
struct FrameWait {
  bool after_frame = false;   // the last wait ended with a frame
  bool senders_gone = false;  // the frame channel has no sender left
};

// The longest a drive loop leaves its provider without a frame while the
// capture keeps time: a capture that hands its audio on in bunches (a graph
// cycle, a fragment, a burst) gets no silence between them, up to the age
// past which its audio is stale.
inline constexpr std::chrono::milliseconds longest_capture_wait{2000};

// The session writers' wait: the next frame, or nothing once the writer is
// idle. Idle is one period without a frame, or, after a frame,
// longest_capture_wait and three periods: the drive loop fills a capture
// that is late by more than its bunches with silence on its own tick grid,
// so the writer's silence is only for a loop that stalls, and never goes
// between the bunches of a live capture.
// When the last sender goes (close() drops it) the wait ends at once, so a
// closing message does not wait for the timer; from then on only the
// period is waited for. A frame is never lost to the losing branch.
boost::asio::awaitable<std::optional<AudioFrame>> next_frame_or_idle(Receiver<AudioFrame>& frames,
                                                                     IdleTimer& idle_timer,
                                                                     std::chrono::nanoseconds period,
                                                                     FrameWait& wait);

// Releases the frames still queued when a writer ends, instead of keeping
// them until the provider drops its sender.
struct ReleaseQueuedFrames {
  Receiver<AudioFrame>& frames;
  ~ReleaseQueuedFrames();
};

}  // namespace kelvra::providers
