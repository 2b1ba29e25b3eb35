/*
 * Builds the closures that the controller runs on job threads. Each one owns or shares its inputs,
 * so it needs nothing from the controller's state while it runs. Import reads and checks the file
 * itself; the other three pass a callable to the shared step functions. The constructors here turn
 * a step's Result into a job message.
 */
#include "app/voices/reference_jobs.h"

#include "app/workers/reference_steps.h"

namespace kelvra::app::voices {

namespace {

// Calls `make` only on success, so it needs no failure case; an error code of 7 becomes Failed{7}.
template <class Product>
ReferenceJobResult from_step(Result<Product, std::uint8_t> outcome, auto make) {
  if (!outcome) return ReferenceJobResult::Failed{outcome.error()};
  return make(std::move(outcome).value());
}

}  // namespace

ReferenceJobResult::ReferenceJobResult(Result<std::unique_ptr<ActiveRecording>, std::uint8_t> outcome)
    : ReferenceJobResult(from_step(std::move(outcome), [](auto recording) {
        return ReferenceJobResult(RecordingStarted{std::move(recording)});
      })) {}

// A bare clip means a recorded one. An import also carries a name, so import_job builds its
// message directly.
ReferenceJobResult::ReferenceJobResult(Result<SharedClip, std::uint8_t> outcome)
    : ReferenceJobResult(
          from_step(std::move(outcome), [](SharedClip clip) { return ReferenceJobResult(RecordedClip{std::move(clip)}); })) {}

ReferenceJobResult::ReferenceJobResult(Result<std::unique_ptr<ActivePreview>, std::uint8_t> outcome)
    : ReferenceJobResult(from_step(std::move(outcome), [](auto preview) {
        return ReferenceJobResult(PreviewStarted{std::move(preview)});
      })) {}

// An error with the value 0 becomes status 1, because the controller uses 0 to clear the status.
int clip_read_status(audio::ReferenceClipError error) { return static_cast<int>(error) + 1; }

ReferenceJobBody import_job(std::filesystem::path path, bool for_doubao) {
  return [path = std::move(path), for_doubao](Sender<ReferenceJobResult> results) {
    auto clip = audio::read_reference_clip(path);
    // Every exit sends one message and returns. The controller drops the job after the first, so a
    // second would not be read.
    if (!clip) {
      (void)results.send_blocking(ReferenceJobResult::Failed{clip_read_status(clip.error())});
      return;
    }
    if (!for_doubao) {
      // The check yields a value only when it refuses the clip, and that value is the status to
      // show.
      if (auto refused = workers::reference_clip_check(clip.value())) {
        (void)results.send_blocking(ReferenceJobResult::Failed{*refused});
        return;
      }
    }
    (void)results.send_blocking(ReferenceJobResult::ImportedClip{
        reference_clip_name(path), std::make_shared<const audio::ReferenceClip>(std::move(clip).value())});
  };
}

ReferenceJobBody start_recording_job(std::shared_ptr<ReferenceAudio> audio, audio_routing::DevicePreference preference) {
  return [audio = std::move(audio), preference = std::move(preference)](Sender<ReferenceJobResult> results) {
    // The callable borrows the closure's captures by reference, so it is valid only while this
    // body runs.
    workers::run_start_recording_step<ReferenceJobResult>(std::move(results),
                                                 [&] { return audio->start_recording(preference); });
  };
}

ReferenceJobBody finish_recording_job(std::unique_ptr<ActiveRecording> recording, bool for_doubao) {
  // std::function needs a copyable body: the recording travels in a shared box.
  auto box = std::make_shared<std::unique_ptr<ActiveRecording>>(std::move(recording));
  return [box, for_doubao](Sender<ReferenceJobResult> results) {
    // Emptying the box makes the body good for one run only. A body that never runs still frees
    // the recording when its last copy is destroyed.
    std::unique_ptr<ActiveRecording> owned = std::move(*box);
    workers::run_finish_recording_step<ReferenceJobResult>(std::move(results), [&] { return owned->finish(); }, for_doubao);
  };
}

ReferenceJobBody start_preview_job(std::shared_ptr<ReferenceAudio> audio, SharedClip clip, audio_routing::DevicePreference listen_output) {
  // The closure holds its own share of the clip, so the page may drop or replace its clip while
  // the preview is starting.
  return [audio = std::move(audio), clip = std::move(clip),
          listen_output = std::move(listen_output)](Sender<ReferenceJobResult> results) {
    workers::run_start_preview_step<ReferenceJobResult>(std::move(results),
                                               [&] { return audio->start_preview(clip, listen_output); });
  };
}

}  // namespace kelvra::app::voices
