#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "app/venue/venue_devices.h"
#include "app/venue/venue_request.h"
#include "app/venue/venue_state.h"
#include "base/blocking_pool.h"
#include "base/timings.h"
#include "base/watch.h"
#include "engine/drive_loop.h"

namespace kelvra::app::venue {

// What every run of the venue worker works with. The pool, the timings and
// the drive context's references outlive the worker's runtime.
struct VenueRunContext {
  VenueShares shares;
  std::shared_ptr<VenueDeviceLayer> devices;
  BlockingPool* pool = nullptr;
  engine::DriveContext drive;
};

// One venue run: checks the devices, connects every output, opens the
// devices once every output is ready, watches them, and when the run ends
// by itself plays out the speech still queued. Nothing on success (also
// when stopped or superseded); the failure text otherwise, free of the
// run's keys and of credentials.
boost::asio::awaitable<std::optional<std::string>> run_venue_session(VenueStartRequest request,
                                                                     VenueRunContext context,
                                                                     WatchReceiver<bool> stop,
                                                                     std::uint64_t generation);

// The run with its completion: a failed run's speech is flushed, the extra
// queues go, and the state shows Stopped or Failed (while still current).
boost::asio::awaitable<void> run_venue_run(VenueStartRequest request, VenueRunContext context,
                                           WatchReceiver<bool> stop, std::uint64_t generation);

// `text` with every non-empty key replaced by "<redacted>", then credentials.
std::string redact_run_text(const std::vector<std::string>& keys, std::string_view text);

}  // namespace kelvra::app::venue
