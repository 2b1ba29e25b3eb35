/*
 * Runs one venue interpretation as a coroutine, from the device check to the finished run.
 * Captured audio passes the capture task into the engine; each output's speech then goes through a
 * forwarder and a playback writer into that output's queue, while its captions go to a caption
 * task. VenueSession::run starts these tasks, waits in main_loop for an end, and takes them down
 * in end_run in an order that lets the last speech play. The main loop and the drain leave their
 * result in failure_ and stopped_, which the later steps read. The run's generation tells it apart
 * from a newer run sharing the same state.
 */
#include "app/venue/venue_session.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <boost/asio/this_coro.hpp>

#include "app/venue/venue_failures.h"
#include "app/venue/venue_tasks.h"
#include "audio/playback_forwarder.h"
#include "audio/playback_worker.h"
#include "base/log.h"
#include "base/redact.h"
#include "base/task.h"
#include "base/timer.h"
#include "base/wake_timer.h"
#include "engine/engine_failure_texts.h"
#include "engine/gated_venue_provider.h"
#include "engine/venue_engine.h"
#include "engine/venue_preparation.h"

namespace kelvra::app::venue {
namespace {

using boost::asio::awaitable;
using Clock = std::chrono::steady_clock;

// Channel capacities of a run.
constexpr std::size_t capture_capacity = 128;
constexpr std::size_t engine_capacity = 128;
// Every output gets a caption channel of its own with this capacity.
constexpr std::size_t caption_capacity = 128;

// The gated providers' reports, kept to one run generation.
class VenueStateReports final : public engine::VenueConnectReports {
 public:
  VenueStateReports(VenueShares shares, std::uint64_t generation)
      : shares_(std::move(shares)), generation_(generation) {}
  void connecting() override { mark_venue_output_connecting(shares_, generation_); }
  void ready(bool all_ready, bool capture_started, Clock::time_point now) override {
    mark_venue_output_ready(shares_, generation_, all_ready, capture_started, now);
  }

 private:
  VenueShares shares_;
  std::uint64_t generation_;
};

// Runs `work` and hands its value to `result`; a task that ends otherwise
// leaves the channel without a value.
template <class T>
awaitable<void> deliver(awaitable<T> work, Sender<T> result) {
  T value = co_await std::move(work);
  (void)result.try_send(std::move(value));
}

// The tasks of the run's outputs (playback writers and caption tasks): each
// reports its end ("" or why it ended abnormally); those still running when
// the run is released are aborted.
class OutputTasks {
 public:
  void start(boost::asio::any_io_executor executor, awaitable<void> task) {
    // Wrapped in report, so that an end reaches the channel as text and not just the handle.
    handles_.push_back(spawn_task(executor, report(std::move(task), ended_.sender)));
  }
  ~OutputTasks() {
    for (auto& handle : handles_) handle.abort();
  }
  // Counts ends taken through take_ended, not tasks that have merely finished: a task whose report
  // still waits in the channel keeps this false. It is also true when no task was started.
  bool empty() const { return finished_ == handles_.size(); }
  // Aborts the tasks still running and waits for all of them.
  awaitable<void> end_all() {
    // All are aborted before the first wait, so they unwind side by side and not one after
    // another.
    for (auto& handle : handles_) handle.abort();
    for (auto& handle : handles_) {
      auto ended = co_await handle.wait();
      (void)ended;
    }
  }
  // Why a task that has ended did so abnormally; nothing when none has.
  std::optional<std::string> take_ended() {
    auto ended = ended_.receiver.try_receive();
    // Nothing means no new end, whereas an empty string is the normal end of a task; callers must
    // tell the two apart.
    if (ended.status != ReceiveStatus::Received) return std::nullopt;
    ++finished_;
    return std::move(*ended.value);
  }
  Receiver<std::string>& ends() { return ended_.receiver; }

 private:
  static awaitable<void> report(awaitable<void> task, Sender<std::string> ended) {
    std::string abnormal;
    try {
      co_await std::move(task);
    } catch (const boost::system::system_error& failure) {
      // An abort is not an abnormal end. It is passed on to the task's handle and sends no report.
      if (failure.code() == boost::asio::error::operation_aborted) throw;
      abnormal = failure.what();
    } catch (const std::exception& failure) {
      abnormal = failure.what();
    }
    (void)ended.try_send(std::move(abnormal));
  }

  std::vector<TaskHandle<void>> handles_;
  // Unbounded, so that no report is dropped for want of room; empty() would otherwise never become
  // true.
  Channel<std::string> ended_ = make_unbounded_channel<std::string>();
  std::size_t finished_ = 0;
};

awaitable<BlockingOutcome<Result<OpenedVenueDevices, std::string>>> open_on_pool(
    BlockingPool* pool, std::shared_ptr<VenueDeviceLayer> devices, audio_routing::DevicePreference input,
    std::vector<VenueOutputDevice> outputs, Sender<audio::CaptureChunk> sink, VenueShares shares,
    std::uint64_t generation, WatchReceiver<bool> stop) {
  // Named: a temporary argument inside co_await may be destroyed twice (GCC 12).
  auto open = [=]() mutable {
    // Runs on a pool thread while the coroutine is suspended, hence the lambda's own copies. It is
    // mutable so that its copy of the sink can be moved on.
    return open_venue_devices(*devices, input, outputs, std::move(sink), shares, generation, stop);
  };
  auto opened = co_await run_blocking(*pool, std::move(open));
  co_return opened;
}

std::vector<std::string> output_labels(const OpenedVenueDevices& devices) {
  std::vector<std::string> labels;
  for (const auto& output : devices.outputs) labels.push_back(output->label());
  return labels;
}

// A sum over the outputs, not a playing time: two speakers that played 48000 frames each give
// 96000.
std::uint64_t played_frames(const OpenedVenueDevices& devices) {
  std::uint64_t total = 0;
  for (const auto& output : devices.outputs) total += output->played_frames();
  return total;
}

// The first output stream that stopped, numbered from 1.
std::optional<std::size_t> stopped_output(const OpenedVenueDevices& devices) {
  for (std::size_t index = 0; index < devices.outputs.size(); ++index) {
    if (devices.outputs[index]->has_stopped()) return index + 1;
  }
  return std::nullopt;
}

// The longest time any output still needs to play what its device holds.
awaitable<Clock::duration> longest_output_latency(BlockingPool* pool, const OpenedVenueDevices& devices) {
  // The maximum and not the sum, because the outputs play at the same time. With 4800 frames left
  // at 48000 per second on one and 12000 on another, the times are 0.1 and 0.25 seconds, and the
  // result is 0.25.
  std::chrono::duration<double> longest{0};
  for (const auto& output : devices.outputs) {
    auto ask = [stream = output] { return stream->output_latency(); };
    auto latency = co_await run_blocking(*pool, std::move(ask));
    const VenueStreamPtr& stream = output;
    // A latency that could not be asked counts as zero, so one silent stream does not fail the end
    // of the run.
    const double frames = latency.value && latency.value->ok() ? latency.value->value() : 0.0;
    // Keeps a rate of zero out of the division.
    const double rate = stream->rate() == 0 ? 1.0 : stream->rate();
    longest = std::max(longest, std::chrono::duration<double>(frames / rate));
  }
  co_return std::chrono::duration_cast<Clock::duration>(longest);
}

// One run, to be used once: run() moves the outputs out of the request. The deleted copy
// operations also rule out moving, which matters because shares_ refers into context_ of the same
// object.
class VenueSession {
 public:
  VenueSession(VenueStartRequest request, VenueRunContext context, WatchReceiver<bool> stop,
               std::uint64_t generation)
      : request_(std::move(request)),
        context_(std::move(context)),
        shares_(context_.shares),
        stop_(std::move(stop)),
        generation_(generation) {}
  // Whatever still runs when the run is released goes with it.
  ~VenueSession() {
    // Matters when run() is left before end_run has finished, for example by an exception. The
    // handles are optional because a run can end at the device check, before a task was started.
    for (auto* task : {&engine_task_, &preparation_task_, &capture_task_, &server_task_}) {
      if (*task) (*task)->abort();
    }
  }
  VenueSession(const VenueSession&) = delete;
  VenueSession& operator=(const VenueSession&) = delete;

  // Gives the failure text for the user, or nothing when the run ended normally, was stopped or
  // gave way to a newer one.
  awaitable<std::optional<std::string>> run() {
    executor_ = co_await boost::asio::this_coro::executor;
    std::vector<VenueOutputRequest> outputs;
    // The primary output goes first and so has index 0 in queues_, pairs_ and the engine's setups.
    // Failure texts count from 1, so index 0 is output 1 there.
    outputs.push_back(std::move(request_.primary));
    for (auto& output : request_.additional_outputs) outputs.push_back(std::move(output));
    request_.additional_outputs.clear();

    // The primary queue comes from the shared state and outlives the run; the additional outputs
    // get new queues for this run.
    queues_.push_back(shares_.primary_queue);
    for (std::size_t index = 1; index < outputs.size(); ++index) {
      queues_.push_back(audio::new_playback_queue(venue_queue_samples));
    }
    install_venue_outputs(shares_, generation_, queues_);
    for (std::size_t index = 0; index < outputs.size(); ++index) {
      pairs_.emplace_back(outputs[index].speaker, queues_[index]);
    }

    // Captures copies, as the check runs on a pool thread; the shared pointer keeps the device
    // layer alive meanwhile.
    auto check = [devices = context_.devices, input = request_.input, pairs = pairs_] {
      return check_venue_devices(*devices, input, pairs);
    };
    auto checked = co_await run_blocking(*context_.pool, std::move(check));
    // Two levels of failure: without a value the check itself did not complete, while a value that
    // holds a text says why the devices cannot be used.
    if (!checked.value) co_return redact_run_text(request_.keys, venue_run_failure_text(checked.failure));
    if (*checked.value) co_return redact_run_text(request_.keys, **checked.value);
    // A stop or a newer run may have come during the check. No task has been started yet, so
    // returning without end_run leaves nothing behind.
    if (!is_current() || stop_.current()) co_return std::nullopt;

    start_outputs(std::move(outputs));
    co_await main_loop();
    // Needed however the main loop ended, since the loop only notes the outcome and takes nothing
    // down.
    co_await end_run();
    co_return failure_;
  }

 private:
  bool is_current() const { return shares_.generation_counter->load() == generation_; }

  // Start-up: the capture task, every output's playback path, caption task
  // and gated provider, the preparation and the engine.
  void start_outputs(std::vector<VenueOutputRequest> outputs) {
    const std::size_t count = outputs.size();
    // One gate sized for all outputs, shared by the capture task, the gated providers and the
    // marking of the outputs as ready.
    auto gate = std::make_shared<engine::VenueInputGate>(count);
    gate_ = gate;
    auto engine_chunks = make_channel<engine::VenueChunk>(engine_capacity);
    auto capture = make_channel<audio::CaptureChunk>(capture_capacity);
    // Holds a sender for as long as the session lives, so the capture channel does not close when
    // neither the preparation nor a device has one.
    capture_sink_.emplace(capture.sender);
    capture_task_.emplace(spawn_task(executor_, venue_capture_task(shares_, generation_, std::move(capture.receiver),
                                                                    capture_started_at_, gate,
                                                                    std::move(engine_chunks.sender))));

    auto all_ready = make_watch(false);
    // Shared by the gated providers of all outputs, since any of them may be the one to complete
    // the signal.
    auto ready_sender = std::make_shared<WatchSender<bool>>(std::move(all_ready.sender));
    auto reports = std::make_shared<VenueStateReports>(shares_, generation_);
    std::vector<engine::VenueOutputSetup> setups;
    for (std::size_t index = 0; index < count; ++index) {
      VenueOutputRequest& output = outputs[index];
      // Speech takes two steps: the forwarder takes what the provider sends and passes it into
      // this channel, and the writer moves it from there into the output's queue.
      auto delivery = make_channel<audio::PlaybackWorkerMessage>(audio::playback_forwarder_capacity);
      Sender<audio::TranslatedAudio> speech =
          audio::spawn_playback_worker(executor_, std::move(delivery.sender), shares_.generation_counter, generation_);
      output_tasks_.start(executor_, audio::run_playback_worker(std::move(delivery.receiver), queues_[index],
                                                                shares_.generation_counter));
      auto captions = make_channel<engine::CaptionMessage>(caption_capacity);
      output_tasks_.start(executor_,
                          venue_caption_task(output.session.source_language.value_or("auto"),
                                             output.session.target_language, std::move(captions.receiver), shares_,
                                             count, generation_, index));
      auto gated = std::make_unique<engine::GatedVenueProvider>(
          std::move(output.provider), engine::VenueGateLinks{gate, ready_sender, capture_started_at_, reports},
          index);
      setups.push_back(engine::VenueOutputSetup{output.session, std::move(gated),
                                              engine::VenueDelivery{std::move(speech), std::move(captions.sender)}});
    }
    // Drops this function's own reference, so that the sender lives exactly as long as the
    // providers. When they go with the engine, the preparation can notice that the signal will not
    // come.
    ready_sender.reset();

    // Nothing is opened here; the preparation calls this. It gets session_stop_, which end_run
    // raises, and not the run's own stop_.
    engine::OpenVenueDevices<OpenedVenueDevices> open =
        [pool = context_.pool, devices = context_.devices, input = request_.input, pairs = pairs_,
         sink = capture.sender, shares = shares_, generation = generation_, stop = session_stop_.receiver] {
          return open_on_pool(pool, devices, input, pairs, sink, shares, generation, stop);
        };
    preparation_task_.emplace(spawn_task(
        executor_, deliver(engine::prepare_venue_session(std::move(open), all_ready.receiver, session_stop_.receiver,
                                                         shares_.generation_counter, generation_),
                           preparation_.sender)));
    engine_task_.emplace(spawn_task(
        executor_, deliver(engine::start_venue_engine(std::move(setups), std::move(engine_chunks.receiver),
                                                      engine_stop_.receiver, context_.drive),
                           engine_end_.sender)));
  }

  // Until the engine ends, the preparation gives up or fails, or a device stops.
  awaitable<void> main_loop() {
    const auto period = context_.drive.timings.venue_device_check;
    // Due at once, so the first device check does not wait a whole period.
    auto next_tick = Clock::now();
    WakeTimer wake(executor_);
    for (;;) {
      // The run's stop reaches the engine, which then ends as stopped.
      (void)stop_.borrow_and_mark();
      // A vanished sender counts as a stop. The test of engine_stop_ passes the stop on once, and
      // the loop then keeps waiting for the engine's outcome instead of returning.
      if ((stop_.current() || stop_.sender_gone()) && !engine_stop_.sender.current()) engine_stop_.sender.send(true);
      // Looked at before the preparation and the devices, so the engine's own reason wins when
      // several ends come together.
      auto ended = engine_end_.receiver.try_receive();
      if (ended.status == ReceiveStatus::Received) {
        if (ended.value->ok()) {
          // release_devices reads this later to choose between playing out the rest and discarding
          // it.
          stopped_ = ended.value->value();
        } else {
          failure_ = redact_run_text(request_.keys, venue_failure_text(ended.value->error()));
        }
        co_return;
      }
      if (ended.status == ReceiveStatus::Disconnected) {
        failure_ = venue_run_failure_text(engine::venue_engine_task_failed_text);
        co_return;
      }
      if (!preparation_done_) {
        auto prepared = preparation_.receiver.try_receive();
        if (prepared.status == ReceiveStatus::Disconnected) {
          preparation_done_ = true;
          failure_ = venue_run_failure_text(engine::venue_device_preparation_failed_text);
          co_return;
        }
        if (prepared.status == ReceiveStatus::Received) {
          preparation_done_ = true;
          if (!on_prepared(std::move(*prepared.value))) co_return;
          // Starts over, so the engine is looked at again before the loop parks.
          continue;
        }
      }
      if (Clock::now() >= next_tick) {
        // Counted from now and not from the missed time, so a loop held up for three periods makes
        // one check and not three.
        next_tick = Clock::now() + period;
        if (devices_ && devices_stopped()) co_return;
        continue;
      }
      co_await wake.park(
          [&](const auto& timer) {
            bool ready = engine_end_.receiver.ready_or_wake(timer);
            // The call stands left of the `||`, so that this source registers its wake even when
            // an earlier one is already ready. Swapping the operands would skip it.
            if (!preparation_done_) ready = preparation_.receiver.ready_or_wake(timer) || ready;
            // Once passed on, the stop (or its gone sender) is no longer news.
            if (!engine_stop_.sender.current()) ready = stop_.changed_or_wake(timer) || ready;
            return ready;
          },
          [&](const auto& timer) {
            // All three are cleared, including those not registered this round, so that no source
            // keeps a timer the loop has stopped waiting on.
            engine_end_.receiver.forget_wake(timer);
            preparation_.receiver.forget_wake(timer);
            stop_.forget_wake(timer);
          },
          next_tick);
    }
  }

  // False when the run ends here.
  bool on_prepared(engine::VenuePreparation<OpenedVenueDevices> prepared) {
    if (prepared.superseded()) {
      // Without a stop or a newer run, the preparation gave up because the
      // outputs' ready signal went with the engine: the engine's outcome,
      // which follows, says why.
      if (is_current() && !stop_.current() && !stop_.sender_gone()) return true;
      stopped_ = true;
      return false;
    }
    if (prepared.failure) {
      failure_ = redact_run_text(request_.keys, venue_run_failure_text(*prepared.failure));
      return false;
    }
    // From here on main_loop's ticks watch the streams; before this, a tick has nothing to check.
    devices_ = std::move(prepared.devices);
    server_task_.emplace(spawn_task(executor_, watch_server(context_.pool, context_.devices,
                                                            context_.drive.timings.venue_server_check)));
    // The capture task and the gated providers hold this same mark, so setting it here reaches
    // them all.
    capture_started_at_->set(Clock::now());
    mark_venue_outputs_ready(shares_, generation_, output_labels(*devices_), *gate_);
    log::failure("KELVRA_VENUE capture_started=true outputs={}", queues_.size());
    return true;
  }

  // Nothing else asks the sound server while a run only plays: a server that
  // stops answering is found here, which stops every stream (the next tick
  // then ends the run), and what its streams held when it froze is never
  // delivered.
  static awaitable<void> watch_server(BlockingPool* pool, std::shared_ptr<VenueDeviceLayer> devices,
                                      Clock::duration period) {
    // Has no end of its own: end_run or the destructor aborts it. The pause starts after the
    // previous check has returned, so checks do not pile up on a slow server.
    for (;;) {
      co_await sleep_for(period);
      auto check = [devices] { return devices->check_server(); };
      // The result is dropped because its effect shows on the streams, which devices_stopped
      // tests.
      auto checked = co_await run_blocking(*pool, std::move(check));
      (void)checked;
    }
  }

  // The caller makes sure devices_ is set. The played count is recorded before the tests, so it is
  // current even when this check ends the run.
  bool devices_stopped() {
    record_venue_playback(shares_, generation_, played_frames(*devices_));
    // The input comes first: when it and a speaker have both stopped, the input is named.
    if (devices_->input->has_stopped()) {
      failure_ = std::string(venue_device_failure_text(VenueDeviceFailure::InputInterrupted));
      return true;
    }
    // Already numbered from 1, so a stop of the second stream is worded as output 2.
    if (auto output = stopped_output(*devices_)) {
      failure_ = venue_output_failure_text(*output, venue_device_failure_text(VenueDeviceFailure::SpeakerInterrupted));
      return true;
    }
    return false;
  }

  // The order matters. The server watch goes first, as the devices are about to close; the engine
  // next, so that no new speech is made. The output tasks come last, because the drain needs the
  // playback writers to carry the remaining speech into the queues.
  awaitable<void> end_run() {
    if (server_task_) {
      server_task_->abort();
      auto watch_ended = co_await server_task_->wait();
      (void)watch_ended;
    }
    // Ended, not aborted: the engine waits for its pipelines, so nothing of
    // the run is left unwinding on the runtime.
    if (engine_task_) {
      engine_stop_.sender.send(true);
      // Waited for even when its outcome was already received. The setups were moved into the
      // engine, so their speech and caption senders go with it, and the drain counts on the output
      // tasks then coming to their end.
      auto engine_ended = co_await engine_task_->wait();
      (void)engine_ended;
    }
    session_stop_.sender.send(true);
    // An opening still under way is waited for, not abandoned. Devices it delivers this late stay
    // in the channel and are released with it.
    if (preparation_task_ && !preparation_done_) {
      auto prepared = co_await preparation_task_->wait();
      (void)prepared;
    }
    if (capture_task_) {
      // capture_sink_ still holds a sender, so a closed channel cannot end this task; the abort
      // does.
      capture_task_->abort();
      auto capture_ended = co_await capture_task_->wait();
      (void)capture_ended;
    }
    if (devices_) co_await release_devices();
    co_await output_tasks_.end_all();
  }

  awaitable<void> release_devices() {
    // The rest is played out only after the engine ended by itself without a failure, in a run
    // that is still the current one. Otherwise the queued speech is discarded.
    if (!failure_ && !stopped_ && is_current()) {
      const bool drained = co_await drain();
      // The drain has already closed the devices in this case, so devices_ is empty and must not
      // be read below.
      if (!drained) co_return;
    } else {
      flush_venue_playback(shares_);
    }
    // The final count has to be taken before the reset, while the streams still exist.
    record_venue_playback(shares_, generation_, played_frames(*devices_));
    devices_.reset();
  }

  bool queues_drained() const {
    return std::all_of(queues_.begin(), queues_.end(), [](const auto& queue) { return queue->playback_is_drained(); });
  }

  // Plays out what the outputs still hold; false when it ended the run
  // itself (devices closed already).
  awaitable<bool> drain() {
    mark_venue_draining(shares_, generation_);
    // Set once for the whole drain, so speech that keeps trickling in does not extend it.
    const auto deadline = Clock::now() + context_.drive.timings.venue_drain_limit;
    WakeTimer wake(executor_);
    for (;;) {
      // Tested before the failures, so a stop during the drain ends the run without a failure
      // text.
      if (!is_current() || stop_.current() || stop_.sender_gone()) {
        close_flushed();
        co_return false;
      }
      if (stopped_output(*devices_)) {
        close_flushed();
        failure_ = std::string(venue_device_failure_text(VenueDeviceFailure::DrainInterrupted));
        co_return false;
      }
      if (Clock::now() >= deadline) {
        close_flushed();
        failure_ = std::string(venue_device_failure_text(VenueDeviceFailure::DrainIncomplete));
        co_return false;
      }
      // Both conditions are needed. Drained queues alone say nothing about speech a writer still
      // holds, and finished writers may have left samples in the queues.
      if (output_tasks_.empty() && queues_drained()) break;
      if (auto abnormal = output_tasks_.take_ended()) {
        // An empty text is a normal end, which only brings the tasks closer to being all accounted
        // for.
        if (!abnormal->empty()) {
          devices_.reset();
          failure_ = redact_run_text(request_.keys, venue_run_failure_text(*abnormal));
          co_return false;
        }
        // Takes the remaining reports and repeats the tests before parking.
        continue;
      }
      // Only the tasks' ends can wake the wait, so the queues, the stop and the streams are looked
      // at by polling. The deadline caps the interval, so the last wait does not overshoot it.
      const auto poll = std::min(deadline, Clock::now() + context_.drive.timings.venue_drain_poll);
      co_await wake.park([&](const auto& timer) { return !output_tasks_.empty() && output_tasks_.ends().ready_or_wake(timer); },
                         [&](const auto& timer) { output_tasks_.ends().forget_wake(timer); }, poll);
    }
    // A drained queue is not yet silence: the device still holds frames it took. Closing before
    // they have played would cut off the last words.
    const auto latency = co_await longest_output_latency(context_.pool, *devices_);
    co_await sleep_for(latency);
    co_return true;
  }

  // Discards the queued speech before the streams close. Afterwards devices_ is empty, so callers
  // return without reading it.
  void close_flushed() {
    flush_venue_playback(shares_);
    devices_.reset();
  }

  VenueStartRequest request_;
  VenueRunContext context_;
  // Refers into context_, which must therefore be declared before it.
  const VenueShares& shares_;
  WatchReceiver<bool> stop_;
  std::uint64_t generation_;
  boost::asio::any_io_executor executor_;

  // Runs parallel to pairs_: the same index is the same output in both.
  std::vector<std::shared_ptr<audio::PlaybackQueue>> queues_;
  std::vector<VenueOutputDevice> pairs_;
  std::shared_ptr<engine::CaptureStartMark> capture_started_at_ = std::make_shared<engine::CaptureStartMark>();
  std::shared_ptr<engine::VenueInputGate> gate_;
  // Raised in end_run to make the preparation and the opening of devices give up; engine_stop_ is
  // separate, so the engine can be stopped and waited for first.
  Watch<bool> session_stop_ = make_watch(false);
  Watch<bool> engine_stop_ = make_watch(false);
  Channel<engine::VenuePreparation<OpenedVenueDevices>> preparation_ =
      make_channel<engine::VenuePreparation<OpenedVenueDevices>>(1);
  Channel<engine::VenueEngineOutcome> engine_end_ = make_channel<engine::VenueEngineOutcome>(1);

  // Released in reverse: devices first, then the tasks (aborted when still
  // running), then the channels they used.
  std::optional<Sender<audio::CaptureChunk>> capture_sink_;
  OutputTasks output_tasks_;
  std::optional<TaskHandle<void>> capture_task_;
  std::optional<TaskHandle<void>> preparation_task_;
  std::optional<TaskHandle<void>> engine_task_;
  std::optional<TaskHandle<void>> server_task_;
  std::optional<OpenedVenueDevices> devices_;

  // Unset means that the run has no failure to tell, which includes a stopped one.
  std::optional<std::string> failure_;
  bool stopped_ = false;
  // Set once the preparation's outcome was taken. main_loop then stops asking for it, and end_run
  // does not wait for the task.
  bool preparation_done_ = false;
};

}  // namespace

// Replaces the run's personal keys wherever they occur. With the key "k1" in "k1 bad k1!", the
// matches at 0 and 7 become markers, and " bad " and "!" are copied unchanged.
std::string redact_run_text(const std::vector<std::string>& keys, std::string_view text) {
  std::string redacted(text);
  for (const std::string& key : keys) {
    // An empty key would match everywhere without moving `from` forward, and the loop below would
    // not end.
    if (key.empty()) continue;
    std::string replaced;
    std::size_t from = 0;
    for (std::size_t at = redacted.find(key); at != std::string::npos; at = redacted.find(key, from)) {
      replaced.append(redacted, from, at - from);
      replaced += "<redacted>";
      // Continues behind the match, so text already handled is not searched again for this key.
      from = at + key.size();
    }
    replaced.append(redacted, from, std::string::npos);
    redacted = std::move(replaced);
  }
  // The general pass comes last, on a text from which the known keys are already gone.
  return redact_secrets(redacted);
}

awaitable<std::optional<std::string>> run_venue_session(VenueStartRequest request, VenueRunContext context,
                                                        WatchReceiver<bool> stop, std::uint64_t generation) {
  VenueSession session(std::move(request), std::move(context), std::move(stop), generation);
  std::optional<std::string> failure = co_await session.run();
  co_return failure;
}

awaitable<void> run_venue_run(VenueStartRequest request, VenueRunContext context, WatchReceiver<bool> stop,
                              std::uint64_t generation) {
  // Copied first, because the context is moved into the session and the shares are still needed
  // after it.
  const VenueShares shares = context.shares;
  std::optional<std::string> failure =
      co_await run_venue_session(std::move(request), std::move(context), std::move(stop), generation);
  // Covers failures that ended without a flush of their own, such as a playback writer that broke
  // during the drain.
  if (failure) flush_venue_playback(shares);
  {
    // Other holders of the shares may use the list at the same time, hence the lock. The primary
    // queue is not part of it and stays for the next run.
    std::lock_guard lock(shares.extra_queues->mutex);
    shares.extra_queues->queues.clear();
  }
  // Comes last, when the session is destroyed and its devices are released, so the run is not
  // shown as finished while it still holds them.
  finish_venue_run(shares, generation, failure);
}

}  // namespace kelvra::app::venue
