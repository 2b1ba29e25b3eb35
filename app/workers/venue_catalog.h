#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio-routing/audio_routing.h"
#include "audio-routing/device_lists.h"
#include "audio/device_changes.h"
#include "base/channel.h"
#include "base/result.h"
#include "base/timings.h"

namespace kelvra::app::workers {

// The devices the venue pages offer.
struct VenueDeviceCatalog {
  std::vector<audio_routing::DeviceEntry> inputs;   // physical inputs
  std::vector<audio_routing::DeviceEntry> outputs;  // physical outputs
  std::optional<std::string> default_input;         // id of the default capture device
  std::optional<std::string> default_output;        // id the listen output "default" resolves to

  bool operator==(const VenueDeviceCatalog&) const = default;
};

// A catalog, or the text of the device list that failed.
using VenueCatalogResult = Result<VenueDeviceCatalog>;

// Asks the catalog worker for a fresh catalog now.
struct VenueCatalogRequest {};

// Builds one catalog; runs on the worker thread and may block there.
using VenueCatalogGathering = std::function<VenueCatalogResult()>;

// Inputs, then outputs (the first failing list is the result), then the two
// default ids, either of which may be absent. Blocks on the audio control
// thread.
VenueCatalogResult gather_venue_catalog(const audio_routing::AudioRouting& routing);

// What the worker thread owns.
struct VenueCatalogContext {
  Sender<VenueCatalogResult> results;
  Receiver<VenueCatalogRequest> requests;
  std::shared_ptr<const std::atomic<bool>> stop;
  VenueCatalogGathering gather;
  std::chrono::milliseconds refresh = Timings::defaults().venue_catalog_refresh;
  // With it, a refresh builds a catalog only after a device came or went.
  std::shared_ptr<const audio::DeviceChanges> device_changes{};
};

// The body of "kelvra-venue-catalog": sends a catalog at once, then after
// every request (a burst of waiting requests gives one catalog) and at
// least every `refresh` without one, when `device_changes` counted a change
// since the last build (or cannot tell). A failed catalog is sent as its text
// and the worker goes on. Ends when the stop flag is seen before a build,
// when the request channel is closed, or when the result receiver is gone.
// Setting the stop flag and then sending a request ends a waiting worker at
// once.
void run_venue_catalog(VenueCatalogContext context);

}  // namespace kelvra::app::workers
