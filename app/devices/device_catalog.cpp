#include "app/devices/device_catalog.h"

#include "app/devices/catalog_drain.h"
#include "app/devices/device_labels.h"
#include "app/devices/raised_notice.h"
#include "app/devices/sound_server_view.h"
#include "app/listen/listen_sources.h"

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

void show_listen_source_rows(api::MainWindow& window, const AudioRouteState& state) {
  window.set_source_options(
      listen::source_option_rows(state.source_rows, window.get_ui_english(), state.meeting_bus_present));
  window.set_source_index(static_cast<int>(state.selected_source));
  window.set_listen_enabled(state.source_ready);
  window.set_audio_routes_ready(state.any_route_ready());
}

void show_virtual_devices_missing(api::MainWindow& window, AudioRouteState& state, bool missing) {
  state.virtual_devices_missing = missing;
  window.set_virtual_devices_missing(missing);
}

void show_sound_server_not_responding(api::MainWindow& window, AudioRouteState& state) {
  show_sound_server_reach(window, state, workers::SoundServerReach::NotResponding);
  raise_notice(window, state.listing_notice, std::string(sound_server_not_responding_text));
}

void show_audio_preparing(api::MainWindow& window, AudioRouteState& state, bool preparing) {
  state.audio_preparing = preparing;
  window.set_audio_preparing(preparing);
}

void show_listen_via_meeting_bus(api::MainWindow& window, AudioRouteState& state, bool meeting_bus) {
  state.listen_via_meeting_bus = meeting_bus;
  window.set_listen_via_meeting_bus(meeting_bus);
}

}  // namespace kelvra::app::devices
