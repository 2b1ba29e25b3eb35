/*
 * Builds the listen cable's fixed definition, with the hardware id taken from a shared constant.
 * Its rate and channel count match what audio-routing/hifi_format.cpp requires of the cable's
 * endpoints.
 */
#include "audio-routing/hifi_cable_definition.h"

#include "audio-routing/cable_detection.h"

namespace kelvra::driver_setup {

CableDefinition hifi_cable_definition() {
  return CableDefinition{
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

}  // namespace kelvra::driver_setup
