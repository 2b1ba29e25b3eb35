#pragma once

#include <functional>

#include "audio-routing/audio_routing.h"
#include "audio-routing/cable_detection.h"
#include "audio-routing/windows_audio_routes.h"
#include "base/result.h"
#include "platform/endpoint_format_control.h"

namespace kelvra::app::cable {

// Receives the preflight's outcome; the caller's closure carries the values
// it wants back and posts them to the UI thread.
using AudioPreflightDone = std::function<void(Result<audio_routing::WindowsCableDetection>)>;

// The worker body run just before a session whose other party comes from
// the meeting bus: sets the Hi-Fi Cable the saved routes name to stereo
// 48 kHz, writes "KELVRA_START phase=audio_preflight elapsed_ms=<n>" to
// standard error and hands the outcome to `done`. Blocks its thread.
void run_audio_preflight(const audio_routing::AudioRouting& routing, platform::EndpointFormatControl& formats,
                         const audio_routing::WindowsAudioRoutes& routes, const AudioPreflightDone& done);

}  // namespace kelvra::app::cable
