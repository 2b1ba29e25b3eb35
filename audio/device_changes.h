#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>

namespace kelvra::audio {

// Counts the sound server's device changes (a device that comes, goes or
// changes, a default that moves), so that a worker following the device
// list lists again only after one instead of on every pass. Any thread may
// read it.
class DeviceChanges {
 public:
  virtual ~DeviceChanges() = default;
  // The changes seen so far. Nothing once the server is no longer heard:
  // from then on any listing may be stale, as without a watch.
  virtual std::optional<std::uint64_t> count() const = 0;
};

// Over a libpulse context of its own, found the way every libpulse client
// finds its server and never autospawned; subscribed before it returns.
// Nothing when no server answers within about two seconds (sooner under
// the calling thread's wait budget, base/wait_budget.h), or once `quit` is
// requested.
std::shared_ptr<DeviceChanges> watch_pulse_device_changes(const std::stop_token& quit = {});

// Whether a listing made when `seen` was read still holds: the watch is
// heard and has counted nothing since. Without a watch, never.
bool device_list_current(const DeviceChanges* changes, std::optional<std::uint64_t> seen);

}  // namespace kelvra::audio
