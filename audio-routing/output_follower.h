#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "audio-routing/audio_routing.h"
#include "audio-routing/device_preference.h"
#include "audio-routing/follower_handle.h"
#include "audio/playback_queue.h"
#include "audio/speak_monitor.h"
#include "base/result.h"

namespace kelvra::audio_routing {

// What "kelvra-output-follow" last made of the listen output preference.
struct OutputFollowStatus {
  DevicePreference preference{};         // the preference acted on
  std::string device_id{};               // the open output; empty when none
  std::string device_label = "未找到";  // its display name
  std::optional<std::string> error{};    // why no output is open
  std::uint64_t changes = 0;
  std::uint32_t rate = 0;  // Hz of the open stream; 0 when none
  bool ready = false;

  bool operator==(const OutputFollowStatus&) const = default;
};

bool same_shown(const OutputFollowStatus& a, const OutputFollowStatus& b);
// "KELVRA_OUTPUT_STATE ready=<bool> device=<label> rate=<n> error=<None|Some(...)>"
std::string status_line(const OutputFollowStatus& status);

// An output as opened or as resolved now.
struct OutputChoice {
  std::string id;
  std::uint32_t rate = 0;  // Hz; 0: unknown
  std::uint16_t channels = 0;
};

// Whether the open output must be reopened: it stopped, or the resolved
// output has another id or channel count, or a known rate that differs. A
// resolved rate of 0 never forces a reopen.
bool output_needs_reopen(const OutputChoice& open, bool stream_stopped, const OutputChoice& resolved);

// The system default or a device id of at least one byte; anything else
// (no id, an id without text, off, a name) fails with "invalid listen output
// preference".
Status check_listen_output_preference(const DevicePreference& preference);

class OutputFollower {
 public:
  struct Preference {
    std::mutex mutex;
    DevicePreference value;
  };

  OutputFollower(std::shared_ptr<FollowerShared<OutputFollowStatus>> shared, std::shared_ptr<Preference> preference,
                 std::thread thread);

  OutputFollowStatus status() const { return handle_.status(); }
  // The preference in force (the follower may not have acted on it yet).
  DevicePreference preference() const;
  // Checks the preference; on success replaces the preference and wakes the
  // follower, which acts on it at once. Any thread.
  Status set_preference(const DevicePreference& preference);

 private:
  std::shared_ptr<Preference> preference_;
  FollowerHandle<OutputFollowStatus> handle_;
};

// Checks the preference, then starts "kelvra-output-follow", which plays
// queue B (and the speak monitor, when given) on the physical output the
// preference resolves to, follows preference changes and reopens a lost or
// changed output; queue B is flushed whenever the audio it holds can no
// longer play where it was meant to. Returns once the first pass is over.
// Fails with "invalid listen output preference" (nothing started), "output
// monitor: <system text>" or "output monitor exited during
// initialization". `routing`'s objects must outlive the follower.
Result<std::unique_ptr<OutputFollower>> spawn_output_follow(const AudioRouting& routing,
                                                            std::shared_ptr<audio::PlaybackQueue> queue_b,
                                                            const DevicePreference& preference,
                                                            std::shared_ptr<audio::SpeakMonitor> monitor);

inline Status set_listen_output_preference(OutputFollower& follower, const DevicePreference& preference) {
  return follower.set_preference(preference);
}
inline OutputFollowStatus device_follow_status(const OutputFollower& follower) { return follower.status(); }

}  // namespace kelvra::audio_routing
