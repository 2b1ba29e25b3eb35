#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "audio-routing/audio_routing.h"
#include "audio-routing/follower_handle.h"
#include "audio/playback_queue.h"
#include "base/result.h"

namespace kelvra::audio_routing {

// What "kelvra-virtual-mic-follow" last saw of the Speak cable's render end.
struct VirtualMicStatus {
  std::optional<std::string> error{};  // the last failure or loss; none while healthy
  std::uint64_t reconnects = 0;      // losses seen
  std::uint64_t changes = 0;         // replacements of the record
  std::uint32_t rate = 0;            // Hz of the open stream; 0 when none
  bool ready = false;                // a stream is open

  bool operator==(const VirtualMicStatus&) const = default;
};

bool same_shown(const VirtualMicStatus& a, const VirtualMicStatus& b);
// "KELVRA_VIRTUAL_MIC ready=<bool> rate=<n> error=<None|Some(...)>"
std::string status_line(const VirtualMicStatus& status);

using VirtualMicFollower = FollowerHandle<VirtualMicStatus>;

// Starts "kelvra-virtual-mic-follow", which keeps queue A playing into the
// Speak cable's render end and reopens it within one rest when it is lost
// (queue A is flushed then, and after every failed open). Returns once the
// first open attempt is over, so the first snapshot shows its outcome.
// Fails with "virtual microphone monitor: <system text>" or "virtual
// microphone monitor exited during initialization". `routing`'s objects
// must outlive the follower.
Result<std::unique_ptr<VirtualMicFollower>> spawn_virtual_mic_follow(const AudioRouting& routing,
                                                                     std::shared_ptr<audio::PlaybackQueue> queue_a);

inline VirtualMicStatus virtual_mic_follow_status(const VirtualMicFollower& follower) { return follower.status(); }

}  // namespace kelvra::audio_routing
