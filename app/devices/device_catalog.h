#pragma once

#include "api/main_window.h"
#include "app/devices/audio_route_state.h"

namespace kelvra::app::devices {

// Writes the audio pickers into the window in one step, in this order:
// `microphone_rows`, `source_options`, `output_devices` (labels in the
// interface language of `ui_english`; the meeting bus's label says whether
// it is present), `microphone_index`, `source_index`, `output_index`, then
// `speak_enabled`, `listen_enabled` and `playback_enabled` from the
// microphone's, source's and playback's readiness. UI thread.
void apply_device_catalog(api::MainWindow& window, const AudioRouteState& state);

// Writes the listen-source picker alone: `source_options`, `source_index`,
// `listen_enabled` and `audio_routes_ready`. UI thread.
void show_listen_source_rows(api::MainWindow& window, const AudioRouteState& state);

// Notes and shows whether the virtual devices are missing. UI thread.
void show_virtual_devices_missing(api::MainWindow& window, AudioRouteState& state, bool missing);

// Notes and shows, as a failed listing does, that the sound server does not
// answer; the next listing that succeeds takes it back. UI thread.
void show_sound_server_not_responding(api::MainWindow& window, AudioRouteState& state);

// Notes and shows whether something prepares the audio. UI thread.
void show_audio_preparing(api::MainWindow& window, AudioRouteState& state, bool preparing);

// Notes and shows whether the saved listen source is the meeting bus. UI
// thread.
void show_listen_via_meeting_bus(api::MainWindow& window, AudioRouteState& state, bool meeting_bus);

}  // namespace kelvra::app::devices
