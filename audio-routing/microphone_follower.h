#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "audio-routing/audio_routing.h"
#include "audio-routing/device_preference.h"
#include "audio-routing/follower_handle.h"
#include "audio/capture_chunk.h"
#include "base/channel.h"
#include "base/result.h"

namespace kelvra::audio_routing {

// What "kelvra-microphone-follow" serves and how it goes.
struct MicrophoneStatus {
  std::optional<DevicePreference> selected{};  // a device id, or a device name; none: no microphone
  std::optional<std::string> error{};
  std::uint64_t selection = 0;  // generation of the selection this record describes
  std::uint64_t reconnects = 0;
  std::uint64_t changes = 0;
  bool ready = false;  // the selected microphone is being captured

  bool operator==(const MicrophoneStatus&) const = default;
};

bool same_shown(const MicrophoneStatus& a, const MicrophoneStatus& b);
// "KELVRA_MIC_STATE selected=<...> ready=<bool> error=<...>"
std::string status_line(const MicrophoneStatus& status);

// A selection for the follower; none is the wake-up of a stop.
struct MicrophoneSelection {
  std::optional<DevicePreference> selected{};
  std::uint64_t generation = 0;
};
using MicrophoneControl = std::optional<MicrophoneSelection>;

class MicrophoneFollower {
 public:
  MicrophoneFollower(std::shared_ptr<FollowerShared<MicrophoneStatus>> shared,
                     std::shared_ptr<std::atomic<std::uint64_t>> counter, Sender<MicrophoneControl> control,
                     std::thread thread);
  // Makes every chunk in flight stale, then stops and joins the thread.
  ~MicrophoneFollower();
  MicrophoneFollower(const MicrophoneFollower&) = delete;
  MicrophoneFollower& operator=(const MicrophoneFollower&) = delete;

  MicrophoneStatus status() const { return handle_.status(); }

  // The generation that now describes `selected`: the recorded one when it
  // is already the selection (nothing is sent or logged), else a new one,
  // recorded as not ready and logged as "KELVRA_MIC_SELECT selection=<n>
  // selected=<...>" before the follower is told. Fails with "microphone
  // monitor closed" when the follower has ended (the record already names
  // the new selection). Any thread; selections are ordered by the status lock.
  Result<std::uint64_t> select(std::optional<DevicePreference> selected);

 private:
  std::shared_ptr<std::atomic<std::uint64_t>> counter_;
  Sender<MicrophoneControl> control_;  // outlives the join: declared before the handle
  FollowerHandle<MicrophoneStatus> handle_;
};

// Starts "kelvra-microphone-follow" serving `initial` as generation 0: it
// captures the selected microphone into `microphone` (tagged with the
// selection counter, so chunks of a superseded selection are stale),
// reopens it when lost and switches as soon as a new selection arrives.
// Returns once the first open attempt is over. Fails with "microphone
// monitor: <system text>" or "microphone monitor exited during
// initialization". `routing`'s objects must outlive the follower.
Result<std::unique_ptr<MicrophoneFollower>> spawn_microphone_follow(const AudioRouting& routing,
                                                                    std::optional<DevicePreference> initial,
                                                                    Sender<audio::CaptureChunk> microphone);

inline Result<std::uint64_t> select_followed_microphone(MicrophoneFollower& follower,
                                                        std::optional<DevicePreference> selected) {
  return follower.select(std::move(selected));
}
inline MicrophoneStatus microphone_follow_status(const MicrophoneFollower& follower) { return follower.status(); }

}  // namespace kelvra::audio_routing
