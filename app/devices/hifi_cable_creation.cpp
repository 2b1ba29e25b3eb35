/*
 * Loads the Hi-Fi Cable on the sound server and then asks for new device lists, whether or not the
 * loading worked.
 */
#include "app/devices/hifi_cable_creation.h"

#include "app/devices/installed_cables.h"
#include "audio-routing/cable_loading.h"
#include "audio-routing/hifi_cable_definition.h"

namespace kelvra::app::devices {

Status create_hifi_cable(const platform::PulseClient& server) {
  // Held until the loading returns, so threads installing this cable under the same mutex take
  // turns.
  std::lock_guard installing(cable_installation_mutex(InstalledCable::HiFi));
  auto loaded = driver_setup::load_cable(driver_setup::hifi_cable_definition(), server,
                                         driver_setup::unhealthy_hifi_cable_text);
  if (!loaded) return fail(std::move(loaded).error());
  return {};
}

bool open_hifi_cable_download(api::MainWindow& window, const platform::PulseClient& server,
                              const DeviceRefresh& refresh) {
  const Status created = create_hifi_cable(server);
  // The refresh clears the setup message; a failure is shown after it.
  request_device_refresh(window, refresh);
  if (!created) window.set_audio_setup_message(created.error().user_text);
  // Only the creation counts: a refresh that could not be asked for still returns true.
  return created.ok();
}

}  // namespace kelvra::app::devices
