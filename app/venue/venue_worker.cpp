/*
 * Runs venue sessions on one worker coroutine that is fed through an unbounded channel. Starts and
 * stops first take a new run generation and update the shared state, then queue a request, so the
 * caller does not wait for the worker. The worker ends the current run before acting on a request
 * and compares a start's generation with the counter, which lets a later stop or start overrule
 * one still queued. Release joins the worker before the runtime and the pool are destroyed.
 */
#include "app/venue/venue_worker.h"

#include <chrono>
#include <system_error>
#include <variant>

#include <boost/asio/this_coro.hpp>

#include "app/venue/venue_failures.h"
#include "base/log.h"
#include "engine/engine_failure_texts.h"

namespace kelvra::app::venue {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view worker_unavailable = engine::venue_worker_unavailable_text;

// A run's own end includes a drain (up to its limit plus the device latency).
constexpr auto worker_join_limit = 180s;

// The sender that tells a run to stop, and the task to wait on until it has.
struct CurrentRun {
  WatchSender<bool> stop;
  TaskHandle<void> task;
};

}  // namespace

VenueSessionHandle::~VenueSessionHandle() { release_venue_session(*this); }

Result<std::unique_ptr<VenueSessionHandle>, std::string> spawn_venue_session_worker(VenueWorkerOptions options) {
  auto handle = std::make_unique<VenueSessionHandle>();
  auto requests = make_unbounded_channel<VenueRequest>();
  try {
    // If either construction throws, the handle is destroyed on return; release_venue_session then
    // finds no runtime and does nothing.
    handle->pool_ = std::make_unique<BlockingPool>(options.blocking_threads);
    handle->runtime_ = std::make_unique<Runtime>("kelvra-venue-session");
  } catch (const std::system_error& failure) {
    return fail(std::string(failure.what()));
  }
  VenueRunContext context{handle->shares_, std::move(options.devices), handle->pool_.get(), options.drive};
  handle->worker_.emplace(handle->runtime_->spawn(run_venue_worker(std::move(requests.receiver), std::move(context))));
  handle->requests_.emplace(std::move(requests.sender));
  return handle;
}

Result<std::uint64_t, std::string> request_venue_start(VenueSessionHandle& handle, VenueStartRequest request) {
  const VenueShares& shares = handle.shares_;
  const std::uint64_t generation = begin_venue_run(shares, VenuePhase::Connecting);
  {
    std::lock_guard lock(shares.state->mutex);
    // Another request may have taken a newer generation since begin_venue_run, and its state must
    // not be overwritten. The reset also precedes the send, so it cannot wipe out what the worker
    // publishes for this run.
    if (shares.generation_counter->load() == generation) {
      VenueState fresh = default_venue_state();
      fresh.run_generation = generation;
      fresh.run_phase = VenuePhase::Connecting;
      shares.state->state = std::move(fresh);
    }
  }
  if (handle.requests_) {
    auto sent = handle.requests_->try_send(VenueStartRun{std::move(request), generation});
    if (sent.status == SendStatus::Sent) return generation;
  }
  std::lock_guard lock(shares.state->mutex);
  // Marks the failure only while this start is still the latest; the caller gets the error either
  // way.
  if (shares.generation_counter->load() == generation) {
    shares.state->state.run_phase = VenuePhase::Failed;
    shares.state->state.failure_text = venue_run_failure_text(worker_unavailable);
  }
  return fail(std::string(worker_unavailable));
}

void request_venue_stop(VenueSessionHandle& handle) {
  // Taking the generation first makes a start that is still queued stale, even before the worker
  // reads the stop.
  begin_venue_run(handle.shares_, VenuePhase::Stopped);
  if (handle.requests_) (void)handle.requests_->try_send(VenueStopRun{});
}

VenueState venue_state_snapshot(const VenueSessionHandle& handle) { return venue_state_snapshot(handle.shares()); }

void release_venue_session(VenueSessionHandle& handle) {
  // Covers a handle whose spawn failed and a second release, such as the destructor's after an
  // explicit one.
  if (!handle.runtime_) return;
  begin_venue_run(handle.shares_, VenuePhase::Stopped);
  if (handle.requests_) (void)handle.requests_->try_send(VenueShutdown{});
  if (handle.worker_ && !handle.worker_->join_for(worker_join_limit)) {
    log::failure("KELVRA_VENUE worker did not end; its run is aborted");
  }
  // The order matters: the pool goes last because the run context holds a plain pointer to it,
  // which tasks of the runtime may use.
  handle.worker_.reset();
  handle.requests_.reset();
  handle.runtime_.reset();
  handle.pool_.reset();
}

boost::asio::awaitable<void> run_venue_worker(Receiver<VenueRequest> requests, VenueRunContext context) {
  auto executor = co_await boost::asio::this_coro::executor;
  std::optional<CurrentRun> current;
  for (;;) {
    std::optional<VenueRequest> request = co_await requests.receive();
    // Every sender gone: the run is left to the runtime's end.
    if (!request) co_return;
    if (current) {
      current->stop.send(true);
      auto ended = co_await current->task.wait();
      (void)ended;
      current.reset();
    }
    if (std::holds_alternative<VenueShutdown>(*request)) co_return;
    auto* start = std::get_if<VenueStartRun>(&*request);
    // A start queued with generation 5 is skipped if the counter has reached 6 by now. A stop
    // request ends here too, its work done above.
    if (start == nullptr || start->generation != context.shares.generation_counter->load()) continue;
    auto stop = make_watch(false);
    TaskHandle<void> task =
        spawn_task(executor, run_venue_run(std::move(start->request), context, stop.receiver, start->generation));
    current.emplace(CurrentRun{std::move(stop.sender), std::move(task)});
  }
}

}  // namespace kelvra::app::venue
