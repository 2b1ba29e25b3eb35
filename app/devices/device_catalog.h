#pragma once

#include <string>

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

// Shows a device-list status ("音频设备已刷新", "正在刷新音频设备") in
// `status_text`, unless a meeting runs (`meeting_running`) or the status shows how the last one
// ended (`session_phase` Stopped or Failed). UI thread.
void show_device_status(api::MainWindow& window, bool meeting_running, const std::string& text);

}  // namespace kelvra::app::devices
