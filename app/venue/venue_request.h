#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "audio-routing/device_preference.h"
#include "providers/translation_provider.h"

namespace kelvra::app::venue {

// One output of a venue run.
struct VenueOutputRequest {
  std::string speaker;  // the playback device id
  providers::SessionParams session;
  std::unique_ptr<providers::TranslationProvider> provider;
};

// The parameters of one venue run.
struct VenueStartRequest {
  audio_routing::DevicePreference input;  // the capture device
  VenueOutputRequest primary;
  std::vector<std::string> keys;  // the personal keys, kept out of every failure text
  std::vector<VenueOutputRequest> additional_outputs;
};

// What the venue worker is asked.
struct VenueStartRun {
  VenueStartRequest request;
  std::uint64_t generation = 0;
};
struct VenueStopRun {};
struct VenueShutdown {};
using VenueRequest = std::variant<VenueStartRun, VenueStopRun, VenueShutdown>;

}  // namespace kelvra::app::venue
