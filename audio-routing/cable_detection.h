#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "audio-routing/audio_controller_registry.h"
#include "audio-routing/windows_audio_routes.h"
#include "audio/audio_device.h"
#include "base/result.h"
#include "platform/cable_driver.h"

namespace kelvra::audio_routing {

// The hardware ids of the two cable drivers, compared ignoring ASCII case.
inline constexpr std::string_view vb_cable_hardware_id = "VBAudioVACWDM";
inline constexpr std::string_view hifi_cable_hardware_id = "VBAudioHFVAIO";

// In this order; status labels follow it.
enum class CableStatusKind : std::uint8_t { NotInstalled, NotReady, RestartRequired, NeedsAttention, Ready };

struct CableStatus {
  CableStatusKind kind = CableStatusKind::NotInstalled;
  std::string text;  // what to do, for NeedsAttention only

  static CableStatus of(CableStatusKind kind) { return {kind, {}}; }
  static CableStatus needs_attention(std::string text) { return {CableStatusKind::NeedsAttention, std::move(text)}; }
  bool operator==(const CableStatus&) const = default;
};

// One present driver node whose hardware ids name a cable.
struct CableDriverNode {
  std::string hardware_id;  // as stored
  std::string devnode;      // the node's instance id
  bool started = false;
};

struct WindowsCableDetection {
  // Speak: VB-CABLE's pair; listen: Hi-Fi Cable's. A pair is set when its
  // cable is Ready, and for Hi-Fi Cable also when its rates differ.
  WindowsAudioRoutes routes;
  std::vector<audio::AudioDevice> endpoints;  // inputs, then outputs, as listed
  CableStatus vb_cable;
  CableStatus hifi_cable;
};

// Finds both cables' endpoints by driver identity and the device tree,
// never by name. Blocks for the tree readings, one listing per direction and
// one form-factor read per VB-CABLE render endpoint. Fails with "Cannot
// enumerate Windows audio driver identities", "Audio devices changed during
// detection; refresh again" (three readings raced with a change) or the
// listing's text; problems of one cable are its status.
Result<WindowsCableDetection> detect_windows_cables(platform::CableDriver& cables,
                                                    AudioControllerRegistry& controllers);

// Empty unless both cables are Ready; else "id:rate:channels" of each route
// endpoint, sorted by bytes, joined by "|". Changes when an endpoint of
// either cable changes id, rate or channel count.
std::string cable_signature(const WindowsCableDetection& detection);

// Whether the endpoint or one of its 7 nearest ancestors carries a cable
// identity (a sink's monitor counts, through its sink). False when the tree
// cannot be read.
bool is_vb_audio_endpoint(platform::CableDriver& cables, std::string_view endpoint_id);
bool is_vb_audio_endpoint(const platform::DeviceTree& tree, std::string_view endpoint_id);

// The present device tree, read up to three times while it changes under
// the reading; fails with the two enumeration texts above.
Result<platform::DeviceTree> read_present_device_tree(platform::CableDriver& cables);

}  // namespace kelvra::audio_routing
