#include "app/devices/device_catalog.h"

#include "app/devices/device_labels.h"
#include "app/listen/listen_sources.h"
#include "app/window/session_status.h"

namespace kelvra::app::devices {

void apply_device_catalog(api::MainWindow& window, const AudioRouteState& state) {
  const bool english = window.get_ui_english();
  window.set_microphone_rows(row_labels(state.microphone_rows, english));
  window.set_source_options(listen::source_option_rows(state.source_rows, english, state.meeting_bus_present));
  window.set_output_devices(row_labels(state.output_rows, english));
  window.set_microphone_index(static_cast<int>(state.selected_microphone));
  window.set_source_index(static_cast<int>(state.selected_source));
  window.set_output_index(static_cast<int>(state.selected_output));
  window.set_speak_enabled(state.microphone_ready);
  window.set_listen_enabled(state.source_ready);
  window.set_playback_enabled(state.playback_ready);
}

void show_device_status(api::MainWindow& window, bool meeting_running, const std::string& text) {
  if (meeting_running) return;
  const api::SessionPhase shown = window::session_phase(window);
  if (shown == api::SessionPhase::Stopped || shown == api::SessionPhase::Failed) return;
  window::show_status_note(window, text);
}

}  // namespace kelvra::app::devices
