#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/voices/reference_controller.h"

// The four reference jobs, each the body of one "kelvra-reference-io"
// thread that sends exactly one ReferenceJobResult.
namespace kelvra::app::voices {

using ReferenceJobBody = std::function<void(Sender<ReferenceJobResult>)>;

ReferenceJobBody import_job(std::filesystem::path path, bool for_doubao);
ReferenceJobBody start_recording_job(std::shared_ptr<ReferenceAudio> audio, audio_routing::DevicePreference preference);
ReferenceJobBody finish_recording_job(std::unique_ptr<ActiveRecording> recording, bool for_doubao);
ReferenceJobBody start_preview_job(std::shared_ptr<ReferenceAudio> audio, SharedClip clip, audio_routing::DevicePreference listen_output);

// The status a failed file read shows: the reader's code + 1.
int clip_read_status(audio::ReferenceClipError error);

}  // namespace kelvra::app::voices
