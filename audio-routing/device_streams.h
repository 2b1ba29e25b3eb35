#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "audio-routing/audio_routing.h"
#include "audio-routing/device_preference.h"
#include "audio/audio_controller.h"
#include "audio/capture_chunk.h"
#include "audio/playback_queue.h"
#include "audio/speak_monitor.h"
#include "base/channel.h"
#include "base/result.h"

namespace kelvra::audio_routing {

// Plays `queue` (and the speak monitor, when given) on the output with that
// id; the control thread resolves the id. Fails with the controller's or
// the open's text. Blocks until the control thread answers.
Result<audio::StreamHandle> open_playback_on_device(const AudioRouting& routing, const std::string& device_id,
                                                    std::shared_ptr<audio::PlaybackQueue> queue,
                                                    std::shared_ptr<audio::SpeakMonitor> monitor,
                                                    audio::StreamJob job);
// A venue's output: the queue alone, with 200 ms kept at the server
// (audio/buffered_output.h), so many of them keep up on a busy machine.
Result<audio::StreamHandle> open_output_on_device(const AudioRouting& routing, const std::string& device_id,
                                                  std::shared_ptr<audio::PlaybackQueue> queue);

// Captures the physical input a preference names (a device id, else the
// preference's text as a device name, which the control thread resolves) into `sender` through a
// MicrophoneCaptureSink. Fails with "speak input unavailable: <id or
// name>" or the controller's or open's text; a failed listing writes
// "KELVRA_DEVICES <text>" and counts as an empty list.
Result<audio::StreamHandle> open_speak_input(const AudioRouting& routing, const DevicePreference& preference,
                                             Sender<audio::CaptureChunk> sender, audio::CaptureTarget target,
                                             std::uint64_t generation,
                                             audio::StreamJob job = audio::StreamJob::Microphone);
// A venue's room microphone: untagged, generation 0.
Result<audio::StreamHandle> open_input_on_device(const AudioRouting& routing, const DevicePreference& preference,
                                                 Sender<audio::CaptureChunk> sender);

}  // namespace kelvra::audio_routing
