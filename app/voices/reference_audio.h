#pragma once

#include <memory>
#include <optional>
#include <string>

#include "audio-routing/reference_preview.h"
#include "audio/reference_clip.h"
#include "audio/reference_recording.h"
#include "base/result.h"

// The audio the reference page works with, behind small interfaces so the
// page can be driven without waiting on a device.
namespace kelvra::app::voices {

// A microphone recording in progress. Dropping it discards the recording.
class ActiveRecording {
 public:
  virtual ~ActiveRecording() = default;
  // UI thread; never blocks on the device.
  virtual audio::RecordingProgress progress() const = 0;
  // The recorded clip; blocks on the audio control thread (job threads only).
  virtual Result<audio::ReferenceClip, audio::RecordingFailure> finish() = 0;
};

// A clip playing on the listen output. Dropping it stops the playback.
class ActivePreview {
 public:
  virtual ~ActivePreview() = default;
  virtual audio_routing::ReferencePreviewStatus state() const = 0;
};

// Starts recordings and previews. The starts block on the audio control
// thread: call them from job threads only.
class ReferenceAudio {
 public:
  virtual ~ReferenceAudio() = default;
  // `preference` names a device by its id.
  virtual Result<std::unique_ptr<ActiveRecording>, audio::RecordingFailure> start_recording(
      const audio_routing::DevicePreference& preference) = 0;
  virtual Result<std::unique_ptr<ActivePreview>, audio_routing::ReferencePreviewOutcome> start_preview(
      std::shared_ptr<const audio::ReferenceClip> clip, const audio_routing::DevicePreference& listen_output) = 0;
};

// The real audio: recordings and previews through the routing layer, which
// must outlive it and every job thread.
std::shared_ptr<ReferenceAudio> routing_reference_audio(const audio_routing::AudioRouting& routing);

}  // namespace kelvra::app::voices
