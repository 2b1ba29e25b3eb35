#pragma once

#include <array>
#include <string_view>

#include "audio-routing/audio_routing.h"
#include "audio-routing/cable_detection.h"
#include "audio-routing/windows_audio_routes.h"
#include "base/result.h"
#include "platform/endpoint_format_control.h"

namespace kelvra::audio_routing {

inline constexpr std::string_view selected_hifi_changed_text =
    "Selected Hi-Fi Cable changed; detect the intended endpoints again";
inline constexpr std::string_view hifi_not_ready_text =
    "Hi-Fi Cable endpoints are not ready; detect again after installing or restarting Windows";
inline constexpr std::string_view hifi_not_stereo_text = "Hi-Fi Cable must expose two stereo endpoints";
inline constexpr std::string_view no_common_format_text = "No common stereo 48 kHz format is supported";
inline constexpr std::string_view readback_mismatch_text = "Device format readback did not match stereo 48 kHz";
inline constexpr std::string_view engine_format_text = "Audio engine format did not update to stereo 48 kHz";
inline constexpr std::string_view hifi_changed_text = "Hi-Fi Cable changed during setup; detect again";
inline constexpr std::string_view restored_readback_differs_text = "Original format readback differs";

// Plain PCM at stereo 48 kHz: 16, 24 and 32 bits, in that order.
std::array<platform::WaveFormat, 3> stereo_48k_candidates();

// Sets both Hi-Fi Cable endpoints (render, then capture) to stereo 48 kHz
// when they are not there yet, proves the sound server runs them that way
// (both opened through the audio controller for 100 ms) and, when anything
// fails after a change, puts their saved formats back (capture first). The
// result is the call's first detection when nothing had to change, else a
// fresh one. Blocks for the detections, the format calls and at least
// 350 ms after a change; worker threads only.
Result<WindowsCableDetection> configure_hifi_format(const AudioRouting& routing,
                                                    platform::EndpointFormatControl& formats);
// The same, but only for the Hi-Fi Cable the routes name: the detected
// listen ids must equal theirs byte for byte.
Result<WindowsCableDetection> configure_hifi_format_for(const AudioRouting& routing,
                                                        platform::EndpointFormatControl& formats,
                                                        const WindowsAudioRoutes& expected);

}  // namespace kelvra::audio_routing
