#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/listen/meeting_bus_memory.h"
#include "audio-routing/audio_routing.h"
#include "audio-routing/follower_handle.h"
#include "base/result.h"
#include "engine/capture_sender.h"

namespace kelvra::app::listen {

struct MeetingBusStatus {
  std::optional<std::string> error{};
  std::uint64_t reconnects = 0;
  std::uint64_t changes = 0;
  bool ready = false;

  bool operator==(const MeetingBusStatus&) const = default;
};

bool same_shown(const MeetingBusStatus& a, const MeetingBusStatus& b);
// "KELVRA_MEETING_BUS ready=<bool> error=<None|Some(...)>"
std::string status_line(const MeetingBusStatus& status);

// Where the meeting bus delivers: the Listen direction's capture sender,
// while the listen source generation still holds the value the follower
// was started with.
struct MeetingBusTarget {
  std::shared_ptr<const std::atomic<std::uint64_t>> listen_generation;
  std::uint64_t generation = 0;
  std::shared_ptr<engine::CaptureSender> listen_capture;
  std::shared_ptr<std::atomic<std::uint64_t>> dropped = std::make_shared<std::atomic<std::uint64_t>>(0);
};

class MeetingBusFollower {
 public:
  MeetingBusFollower(std::shared_ptr<audio_routing::FollowerShared<MeetingBusStatus>> shared,
                     std::shared_ptr<std::atomic<std::uint64_t>> sink_generation, std::thread thread);
  // Refuses every further chunk at once, then stops and joins the thread.
  ~MeetingBusFollower();
  MeetingBusFollower(const MeetingBusFollower&) = delete;
  MeetingBusFollower& operator=(const MeetingBusFollower&) = delete;

  MeetingBusStatus status() const { return handle_.status(); }

 private:
  std::shared_ptr<std::atomic<std::uint64_t>> sink_generation_;
  audio_routing::FollowerHandle<MeetingBusStatus> handle_;
};

// Starts "kelvra-meeting-bus-follow", which records the Listen cable's
// capture end (once the routes name it and both ends run at one rate) and
// forwards every current chunk to the target as meeting-bus audio; a lost
// stream is reopened within one rest. Each opened stream takes the next
// value of `sink_generation`, so chunks of a replaced stream are refused.
// A capture end that stays silent through its reopens gives way to the
// monitor of the cable's render end; `memory` (shared by the meetings,
// none: this follower's own) keeps that for the server's life, so a later
// meeting opens the monitor at once and tries the capture end beside it.
// Returns once the first open attempt is over. Fails with "meeting bus
// monitor: <system text>" or "meeting bus monitor exited during
// initialization". `routing`'s objects must outlive the follower.
Result<std::unique_ptr<MeetingBusFollower>> spawn_meeting_bus_follow(
    const audio_routing::AudioRouting& routing, std::shared_ptr<std::atomic<std::uint64_t>> sink_generation,
    MeetingBusTarget target, std::shared_ptr<MeetingBusMemory> memory = nullptr);

inline MeetingBusStatus meeting_bus_follow_status(const MeetingBusFollower& follower) { return follower.status(); }

}  // namespace kelvra::app::listen
