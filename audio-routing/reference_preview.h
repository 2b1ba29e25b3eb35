#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "audio-routing/audio_routing.h"
#include "audio-routing/device_preference.h"
#include "audio/reference_clip.h"
#include "audio/reference_recording.h"
#include "base/result.h"

namespace kelvra::audio_routing {

// One byte; start failures and preview endings share the numbers.
enum class ReferencePreviewOutcome : std::uint8_t {
  OutputUnavailable = 0,   // the listen output did not resolve or did not open
  LatencyUnavailable = 1,  // the output's latency cannot be read
  PlaybackFailed = 2,      // no audition at the output's rate, or it failed while feeding
  OutputStopped = 3,       // the output stopped, failed, drained or changed device
  Stalled = 4,             // over 3 s without progress while audio was still due
  ThreadFailed = 5,        // the preview thread could not start
  Ended = 6,               // played to its end, or stopped on request
};

// Copied under the preview's mutex, so its fields come from one moment.
struct ReferencePreviewStatus {
  std::uint64_t queued_samples_played = 0;  // taken from the preview queue by the output
  std::uint64_t samples_queued = 0;         // put into the queue by the audition
  std::uint32_t output_rate = 0;            // Hz, of the opened output
  ReferencePreviewOutcome outcome = ReferencePreviewOutcome::Ended;
  bool running = true;
};

// What the caller and the preview thread share.
struct ReferencePreviewShared {
  std::atomic<bool> stop_requested{false};
  std::mutex mutex;
  ReferencePreviewStatus status;
};

// A reference clip playing on the listen output, on the thread
// "kelvra-reference-preview", which ends by itself once the clip has been
// heard. Dropping the handle asks the thread to stop and waits until it has
// ended and closed the output. Move-only.
class ReferencePreview {
 public:
  ReferencePreview(std::shared_ptr<ReferencePreviewShared> shared, std::thread thread);
  ReferencePreview(ReferencePreview&&) noexcept = default;
  ReferencePreview& operator=(ReferencePreview&&) = delete;
  ~ReferencePreview();

  const std::shared_ptr<ReferencePreviewShared>& shared() const { return shared_; }

 private:
  std::shared_ptr<ReferencePreviewShared> shared_;
  std::thread thread_;
};

// Opens the output the listen output preference names (the default or a
// device id) and starts playing the clip on it. Fails with OutputUnavailable,
// LatencyUnavailable, PlaybackFailed (output rate outside 8,000 to 192,000
// Hz) or ThreadFailed; nothing stays open then. Blocks while the control
// thread opens the stream: call it from a worker thread.
Result<ReferencePreview, ReferencePreviewOutcome> start_reference_preview(
    const AudioRouting& routing, std::shared_ptr<const audio::ReferenceClip> clip,
    const DevicePreference& listen_output);

// The preview's progress and outcome; any thread.
ReferencePreviewStatus reference_io_state(const ReferencePreview& preview);

// Starts a recording on the physical input a preference names: a device id,
// else (the preference's text) the name of exactly one input. A failed listing or controller, no
// match and a name two inputs share are all OpenFailed. Blocks on the
// control thread.
Result<audio::RecordingHandle, audio::RecordingFailure> start_recording_on_device(const AudioRouting& routing,
                                                                                  const DevicePreference& preference);

}  // namespace kelvra::audio_routing
