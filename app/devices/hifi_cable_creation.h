#pragma once

#include "api/main_window.h"
#include "app/devices/device_refresh.h"
#include "audio-routing/cable_definition.h"
#include "base/result.h"
#include "platform/linux/pulse_client.h"

namespace kelvra::app::devices {

// Creates the Hi-Fi Cable on the sound server unless it is there already,
// by the same loading steps as the speak cable's setup. Blocks for the
// server's answers. Fails with "<step>: PulseAudio error <code>".
Status create_hifi_cable(const platform::PulseClient& server);

// The window's Hi-Fi Cable button: creates the cable, puts a failure into
// `audio_setup_message`, then asks for a device refresh either way. True
// when the cable is there.
bool open_hifi_cable_download(api::MainWindow& window, const platform::PulseClient& server,
                              const DeviceRefresh& refresh);

}  // namespace kelvra::app::devices
