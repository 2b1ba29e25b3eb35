#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "app/workers/venue_catalog.h"
#include "base/channel.h"
#include "base/result.h"

namespace kelvra::app::venue {

// The venue controller's handle of "kelvra-venue-catalog". Releasing it
// sets the stop flag, wakes a waiting worker and joins it, so a worker in
// its refresh wait ends at once (one being inside an enumeration finishes
// that first). UI thread only.
class VenueCatalogWorker {
 public:
  VenueCatalogWorker(Sender<workers::VenueCatalogRequest> requests, std::shared_ptr<std::atomic<bool>> stop,
                     std::thread thread);
  ~VenueCatalogWorker();
  VenueCatalogWorker(const VenueCatalogWorker&) = delete;
  VenueCatalogWorker& operator=(const VenueCatalogWorker&) = delete;

  // One request without waiting; nothing when one is already pending or
  // the worker has ended.
  void request();

 private:
  Sender<workers::VenueCatalogRequest> requests_;
  std::shared_ptr<std::atomic<bool>> stop_;
  std::thread thread_;
};

// The worker handle and the receiving end of its catalogs.
struct SpawnedVenueCatalog {
  std::unique_ptr<VenueCatalogWorker> worker;
  Receiver<workers::VenueCatalogResult> results;
};

// Starts "kelvra-venue-catalog" over `gather`, refreshing at least every
// `refresh` (with `device_changes`, only after a device change); the
// system's text when the thread cannot be started.
Result<SpawnedVenueCatalog, std::string> spawn_venue_catalog_worker(
    workers::VenueCatalogGathering gather, std::chrono::milliseconds refresh,
    std::shared_ptr<const audio::DeviceChanges> device_changes = nullptr);

}  // namespace kelvra::app::venue
