#pragma once

#include <cstdint>
#include <string_view>

#include "api/main_window.h"
#include "app/devices/audio_setup_results.h"
#include "app/meeting/meeting_start.h"
#include "audio-routing/cable_detection.h"
#include "base/result.h"

namespace kelvra::app::meeting {

inline constexpr std::string_view selection_changed_text = "Audio or account selection changed; start again";

// A Hi-Fi Cable preflight's outcome, with the routes and the generation
// the start stamped on it.
struct AudioPreflightOutcome {
  audio_routing::WindowsAudioRoutes routes;
  std::uint32_t generation = 0;
  Result<audio_routing::WindowsCableDetection> result;
  // The service and access the program has selected when the result came.
  StartAsked asked_now;
  // How the sound server was reached once the preflight had failed.
  workers::SoundServerReach server = workers::SoundServerReach::Answers;
};

// The preflight's result on the UI thread: when its start still waits for
// it and nothing it depends on changed, applies the new routes and hands
// the start to the device refresh; a stale result only frees the audio;
// anything else fails the start. Takes the settings lock only while it
// reads or changes the settings.
void apply_audio_preflight_result(api::MainWindow& window, MeetingStart& start, const devices::AudioSetupRoutes& setup,
                                  AudioPreflightOutcome outcome);

}  // namespace kelvra::app::meeting
