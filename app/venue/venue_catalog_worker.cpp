/*
 * Runs the device catalog on its own thread and gives the caller a handle and a receiver for the
 * results. Requests go through a channel with one slot, so several made before the worker looks
 * become one. The handle and the worker share the stop flag, and destroying the handle ends the
 * thread.
 */
#include "app/venue/venue_catalog_worker.h"

#include <system_error>
#include <utility>

#include "base/thread_name.h"

namespace kelvra::app::venue {

VenueCatalogWorker::VenueCatalogWorker(Sender<workers::VenueCatalogRequest> requests, std::shared_ptr<std::atomic<bool>> stop,
                                       std::thread thread)
    : requests_(std::move(requests)), stop_(std::move(stop)), thread_(std::move(thread)) {}

VenueCatalogWorker::~VenueCatalogWorker() {
  // The flag must be set before the wake-up; otherwise the worker could wake, see no stop and wait
  // again while the join blocks.
  stop_->store(true);
  // A full slot already wakes the worker.
  (void)requests_.try_send(workers::VenueCatalogRequest{});
  if (thread_.joinable()) thread_.join();
}

void VenueCatalogWorker::request() { (void)requests_.try_send(workers::VenueCatalogRequest{}); }

Result<SpawnedVenueCatalog, std::string> spawn_venue_catalog_worker(
    workers::VenueCatalogGathering gather, std::chrono::milliseconds refresh,
    std::shared_ptr<const audio::DeviceChanges> device_changes) {
  auto requests = make_channel<workers::VenueCatalogRequest>(1);
  auto results = make_unbounded_channel<workers::VenueCatalogResult>();
  auto stop = std::make_shared<std::atomic<bool>>(false);
  workers::VenueCatalogContext context{std::move(results.sender), std::move(requests.receiver), stop, std::move(gather),
                              refresh, std::move(device_changes)};
  std::thread thread;
  try {
    // The lambda is mutable because the context is moved out of it into the worker.
    thread = std::thread([context = std::move(context)]() mutable {
      set_current_thread_name("kelvra-venue-catalog");
      workers::run_venue_catalog(std::move(context));
    });
  } catch (const std::system_error& error) {
    return fail(error.code().message());
  }
  return SpawnedVenueCatalog{
      std::make_unique<VenueCatalogWorker>(std::move(requests.sender), std::move(stop), std::move(thread)),
      std::move(results.receiver)};
}

}  // namespace kelvra::app::venue
