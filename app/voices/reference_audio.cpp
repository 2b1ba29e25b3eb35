/*
 * Adapts the routing layer's recordings and previews to the page's interfaces. A start call asks
 * the routing layer for a handle, passes a failure on unchanged, and otherwise wraps the handle in
 * an object that owns it. Progress, state and finish calls then go straight to that handle.
 */
#include "app/voices/reference_audio.h"

namespace kelvra::app::voices {

namespace {

class DeviceRecording final : public ActiveRecording {
 public:
  explicit DeviceRecording(audio::RecordingHandle handle) : handle_(std::move(handle)) {}
  audio::RecordingProgress progress() const override { return audio::recording_progress(*handle_); }
  Result<audio::ReferenceClip, audio::RecordingFailure> finish() override {
    // The handle is moved out and the optional emptied before the finishing call, so this object
    // is used up: neither progress() nor finish() may be called after this, as both dereference
    // the optional.
    auto handle = std::move(*handle_);
    handle_.reset();
    return audio::finish_recording(std::move(handle));
  }

 private:
  std::optional<audio::RecordingHandle> handle_;
};

class DevicePreview final : public ActivePreview {
 public:
  explicit DevicePreview(audio_routing::ReferencePreview preview) : preview_(std::move(preview)) {}
  audio_routing::ReferencePreviewStatus state() const override { return audio_routing::reference_io_state(preview_); }

 private:
  audio_routing::ReferencePreview preview_;
};

class RoutingReferenceAudio final : public ReferenceAudio {
 public:
  explicit RoutingReferenceAudio(const audio_routing::AudioRouting& routing) : routing_(routing) {}

  Result<std::unique_ptr<ActiveRecording>, audio::RecordingFailure> start_recording(
      const audio_routing::DevicePreference& preference) override {
    auto started = audio_routing::start_recording_on_device(routing_, preference);
    if (!started) return fail(started.error());
    // The new object is converted to the interface pointer first, so the Result is built from its
    // own value type.
    return std::unique_ptr<ActiveRecording>(std::make_unique<DeviceRecording>(std::move(started).value()));
  }

  Result<std::unique_ptr<ActivePreview>, audio_routing::ReferencePreviewOutcome> start_preview(
      std::shared_ptr<const audio::ReferenceClip> clip, const audio_routing::DevicePreference& listen_output) override {
    auto started = audio_routing::start_reference_preview(routing_, std::move(clip), listen_output);
    if (!started) return fail(started.error());
    return std::unique_ptr<ActivePreview>(std::make_unique<DevicePreview>(std::move(started).value()));
  }

 private:
  // Borrowed, not owned.
  const audio_routing::AudioRouting& routing_;
};

}  // namespace

std::shared_ptr<ReferenceAudio> routing_reference_audio(const audio_routing::AudioRouting& routing) {
  return std::make_shared<RoutingReferenceAudio>(routing);
}

}  // namespace kelvra::app::voices
