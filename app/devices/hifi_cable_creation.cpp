#include "app/devices/hifi_cable_creation.h"

#include "app/devices/installed_cables.h"

#include "audio-routing/cable_detection.h"
#include "audio-routing/cable_loading.h"

namespace kelvra::app::devices {

driver_setup::CableDefinition hifi_cable_definition() {
  return driver_setup::CableDefinition{
      .sink_name = "kelvra_listen_cable",
      .sink_description = "Hi-Fi Cable Input (VB-Audio Hi-Fi Cable)",
      .source_name = "kelvra_listen_cable_output",
      .source_description = "Hi-Fi Cable Output (VB-Audio Hi-Fi Cable)",
      .hardware_id = std::string(audio_routing::hifi_cable_hardware_id),
      .form_factor = {},
      .rate = 48000,
      .channels = 2,
  };
}

Status create_hifi_cable(const platform::PulseClient& server) {
  std::lock_guard installing(cable_installation_mutex(InstalledCable::HiFi));
  auto loaded = driver_setup::load_cable(
      hifi_cable_definition(), server,
      "Existing Hi-Fi Cable device is not healthy; detect again or restart the sound server.");
  if (!loaded) return fail(std::move(loaded).error());
  return {};
}

bool open_hifi_cable_download(api::MainWindow& window, const platform::PulseClient& server,
                              const DeviceRefresh& refresh) {
  const Status created = create_hifi_cable(server);
  // The refresh clears the setup message; a failure is shown after it.
  request_device_refresh(window, refresh);
  if (!created) window.set_audio_setup_message(created.error().user_text);
  return created.ok();
}

}  // namespace kelvra::app::devices
