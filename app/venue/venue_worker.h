#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "app/venue/venue_request.h"
#include "app/venue/venue_session.h"
#include "app/venue/venue_state.h"
#include "base/blocking_pool.h"
#include "base/channel.h"
#include "base/result.h"
#include "base/runtime.h"

namespace kelvra::app::venue {

struct VenueWorkerOptions {
  std::shared_ptr<VenueDeviceLayer> devices;
  engine::DriveContext drive;  // its references outlive the handle
  std::size_t blocking_threads = 2;
};

// The venue worker: one runtime ("kelvra-venue-session") on which every
// venue run executes, one at a time, and the state the runs publish.
// Releasing it stops the current run and waits for the worker.
class VenueSessionHandle {
 public:
  VenueSessionHandle() = default;
  ~VenueSessionHandle();
  VenueSessionHandle(const VenueSessionHandle&) = delete;
  VenueSessionHandle& operator=(const VenueSessionHandle&) = delete;

  const VenueShares& shares() const { return shares_; }

 private:
  friend Result<std::unique_ptr<VenueSessionHandle>, std::string> spawn_venue_session_worker(VenueWorkerOptions);
  friend Result<std::uint64_t, std::string> request_venue_start(VenueSessionHandle&, VenueStartRequest);
  friend void request_venue_stop(VenueSessionHandle&);
  friend void release_venue_session(VenueSessionHandle&);

  VenueShares shares_;
  std::optional<Sender<VenueRequest>> requests_;
  std::unique_ptr<BlockingPool> pool_;  // outlives the runtime's tasks
  std::unique_ptr<Runtime> runtime_;
  std::optional<TaskHandle<void>> worker_;
};

// Starts the worker; the system's text when its threads cannot be started.
Result<std::unique_ptr<VenueSessionHandle>, std::string> spawn_venue_session_worker(VenueWorkerOptions options);

// A new run in Connecting (its generation); "venue worker unavailable" once
// the worker has ended. Never waits.
Result<std::uint64_t, std::string> request_venue_start(VenueSessionHandle& handle, VenueStartRequest request);
// A new generation in Stopped; the worker then ends the run.
void request_venue_stop(VenueSessionHandle& handle);
VenueState venue_state_snapshot(const VenueSessionHandle& handle);
// Stopped, Shutdown, and waits for the worker; later starts fail.
void release_venue_session(VenueSessionHandle& handle);

// The worker's loop: every request first ends the current run and waits
// for it; a start whose generation is still current then begins a run.
// Ends on Shutdown or once every sender is gone (the run is then left to
// the runtime's end).
boost::asio::awaitable<void> run_venue_worker(Receiver<VenueRequest> requests, VenueRunContext context);

}  // namespace kelvra::app::venue
