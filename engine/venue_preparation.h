#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/this_coro.hpp>

#include "audio/speak_monitor.h"
#include "base/blocking_pool.h"
#include "base/result.h"
#include "base/wake_timer.h"
#include "base/watch.h"

namespace kelvra::engine {

// How a venue run's device preparation ended: superseded or stopped (no
// devices and no text), a failure text, or the opened devices.
template <class Devices>
struct VenuePreparation {
  std::optional<std::string> failure;
  std::optional<Devices> devices;

  bool superseded() const { return !failure && !devices; }
};

// Opens the run's devices on a blocking thread: the devices or the device
// layer's text, or (failure of the outcome) why the blocking work ended
// without an answer.
template <class Devices>
using OpenVenueDevices = std::function<boost::asio::awaitable<BlockingOutcome<Result<Devices, std::string>>>()>;

// Waits until every output of the run is ready (`ready` true), then opens
// the devices, so that the room microphone starts only when every output
// can translate it. Gives up without a text once `stop` is true or its
// sender is gone, once the run's generation is no longer current, or when
// `ready`'s sender is gone; devices opened meanwhile are closed again.
template <class Devices>
boost::asio::awaitable<VenuePreparation<Devices>> prepare_venue_session(
    OpenVenueDevices<Devices> open, WatchReceiver<bool> ready, WatchReceiver<bool> stop,
    std::shared_ptr<const audio::GenerationCounter> counter, std::uint64_t generation) {
  const auto given_up = [&] { return stop.current() || stop.sender_gone() || counter->load() != generation; };
  auto executor = co_await boost::asio::this_coro::executor;
  WakeTimer wake(executor);
  for (;;) {
    (void)stop.borrow_and_mark();
    const bool all_ready = ready.borrow_and_mark();
    if (given_up()) co_return VenuePreparation<Devices>{};
    if (all_ready) break;
    if (ready.sender_gone()) co_return VenuePreparation<Devices>{};
    co_await wake.park(
        [&](const auto& timer) {
          const bool stop_changed = stop.changed_or_wake(timer);
          return ready.changed_or_wake(timer) || stop_changed;
        },
        [&](const auto& timer) {
          stop.forget_wake(timer);
          ready.forget_wake(timer);
        });
  }

  BlockingOutcome<Result<Devices, std::string>> opened = co_await open();
  if (!opened.value) co_return VenuePreparation<Devices>{opened.failure, std::nullopt};
  // Devices opened for a run that has ended meanwhile are closed here.
  if (given_up()) co_return VenuePreparation<Devices>{};
  if (!opened.value->ok()) co_return VenuePreparation<Devices>{std::move(opened.value->error()), std::nullopt};
  co_return VenuePreparation<Devices>{std::nullopt, std::move(opened.value->value())};
}

}  // namespace kelvra::engine
