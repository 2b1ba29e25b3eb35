/*
 * Fans room audio out to one pipeline per output and turns the way the run ends into a single
 * outcome. After the setups are checked, run gives each pipeline its own bounded channel and
 * spawns it, then takes turns until one yields an outcome: a stop, a pipeline's end or a chunk to
 * distribute. Pipelines report over a shared channel, and an empty slot marks an output that gets
 * no more audio. Whatever the outcome, finish signals the remaining pipelines and waits for them
 * before it is returned.
 */
#include "engine/venue_engine.h"

#include <string>
#include <utility>

#include <boost/asio/this_coro.hpp>

#include "base/select.h"
#include "base/task.h"
#include "base/timer.h"
#include "base/unicode.h"
#include "base/wake_timer.h"
#include "engine/engine_failure_texts.h"
#include "engine/venue_output.h"

namespace kelvra::engine {
namespace {

using boost::asio::awaitable;
using providers::ProviderError;
using Clock = std::chrono::steady_clock;

// How one output's pipeline ended.
struct OutputEnd {
  std::size_t index = 0;
  std::optional<Result<bool, ProviderError>> result;  // none: it ended abnormally
  std::string abnormal;
};

// A vanished sender counts as a stop, since no one could send the signal any more.
bool stop_requested(const WatchReceiver<bool>& stop) { return stop.current() || stop.sender_gone(); }

// Needs at least one output, because it reads the front; start_venue_engine rejects an empty list
// first. Provider kind and source language must match across outputs, while targets may differ but
// not be blank.
bool outputs_agree(const std::vector<VenueOutputSetup>& outputs) {
  const providers::SessionParams& first = outputs.front().params;
  for (const VenueOutputSetup& output : outputs) {
    if (output.params.provider_kind != first.provider_kind) return false;
    if (output.params.source_language != first.source_language) return false;
    if (trim_unicode_white_space(output.params.target_language).empty()) return false;
  }
  return true;
}

// One pipeline, reporting its end to the engine. An abort by the engine
// itself reports nothing: nobody listens any more.
awaitable<void> run_reported(VenueOutputInputs inputs, DriveContext context, Sender<OutputEnd> ended) {
  OutputEnd end;
  // Read before the inputs are moved into the pipeline below.
  end.index = static_cast<std::size_t>(inputs.output_index);
  try {
    VenueOutputResult result = co_await run_venue_output(std::move(inputs), context);
    end.result.emplace(std::move(result.stopped));
  } catch (const boost::system::system_error& failure) {
    // Rethrown so that the task ends as aborted; other exceptions become a report, without which
    // the engine would go on counting this pipeline as running.
    if (failure.code() == boost::asio::error::operation_aborted) throw;
    end.abnormal = failure.what();
  } catch (const std::exception& failure) {
    end.abnormal = failure.what();
  }
  (void)ended.try_send(std::move(end));
}

// The running pipelines; those still running when the engine is abandoned
// are aborted with it.
struct PipelineTasks {
  std::vector<TaskHandle<void>> tasks;
  ~PipelineTasks() {
    for (auto& task : tasks) task.abort();
  }
};

class VenueEngine {
 public:
  VenueEngine(Receiver<VenueChunk> chunks, WatchReceiver<bool> stop, DriveContext context,
              boost::asio::any_io_executor executor)
      : chunks_(std::move(chunks)), stop_(std::move(stop)), context_(context), wake_(executor) {}

  awaitable<VenueEngineOutcome> run(std::vector<VenueOutputSetup> outputs) {
    auto executor = co_await boost::asio::this_coro::executor;
    for (std::size_t index = 0; index < outputs.size(); ++index) {
      auto channel = make_channel<VenueChunk>(venue_output_chunk_capacity);
      slots_.emplace_back(std::move(channel.sender));
      VenueOutputInputs inputs{std::move(outputs[index].params),
                               std::move(outputs[index].provider),
                               std::move(channel.receiver),
                               std::move(outputs[index].delivery.playback),
                               std::move(outputs[index].delivery.captions),
                               finish_.receiver,
                               index};
      pipelines_.tasks.push_back(spawn_task(executor, run_reported(std::move(inputs), context_, ended_.sender)));
    }
    // Set before the first turn, as on_output_end counts down from it. The reports are read only
    // in next_turn, so one that arrives early just waits in its channel.
    running_ = outputs.size();
    outputs.clear();

    std::optional<VenueEngineOutcome> outcome;
    while (!outcome) {
      auto turn = co_await next_turn();
      outcome = std::move(turn);
    }
    // The outcome is already settled here; how the remaining pipelines end no longer changes it.
    co_await finish();
    co_return std::move(*outcome);
  }

 private:
  // Looks at the sources in a fixed order: the stop signal, a pipeline's
  // end, room audio; parks when none is ready.
  awaitable<std::optional<VenueEngineOutcome>> next_turn() {
    (void)stop_.borrow_and_mark();
    if (stop_requested(stop_)) co_return VenueEngineOutcome(true);
    if (auto end = ended_.receiver.try_receive(); end.status == ReceiveStatus::Received) {
      co_return on_output_end(std::move(*end.value));
    }
    // With no slot left, chunks stay unread: the engine is then just waiting for pipeline ends or
    // a stop.
    if (any_slot()) {
      auto chunk = chunks_.try_receive();
      if (chunk.status == ReceiveStatus::Received) {
        auto distributed = co_await distribute(std::move(*chunk.value));
        co_return distributed;
      }
      if (chunk.status == ReceiveStatus::Disconnected) {
        // Every pipeline then sees its input end.
        for (auto& slot : slots_) slot.reset();
        co_return std::nullopt;
      }
    }
    // Computed again because the slots may have changed. If chunks were watched with no slot left,
    // a queued one would end the park at once without being taken, and the loop would spin.
    const bool listen_to_chunks = any_slot();
    co_await wake_.park(
        [&](const auto& wake) {
          bool ready = stop_.changed_or_wake(wake);
          // The call stands before the "or" on purpose: the other way round, a source that is
          // already ready would short-circuit it and this one would not register its wake.
          ready = ended_.receiver.ready_or_wake(wake) || ready;
          if (listen_to_chunks) ready = chunks_.ready_or_wake(wake) || ready;
          return ready;
        },
        [&](const auto& wake) {
          stop_.forget_wake(wake);
          ended_.receiver.forget_wake(wake);
          chunks_.forget_wake(wake);
        });
    co_return std::nullopt;
  }

  // Takes one pipeline's report. An abnormal end or an error fails the whole run; a normal end
  // just closes that slot, and the run succeeds with false once the last pipeline is done. Numbers
  // shown to the user start at 1, so index 2 is reported as output 3.
  std::optional<VenueEngineOutcome> on_output_end(OutputEnd end) {
    --running_;
    const std::size_t output = end.index + 1;
    if (!end.result) return fail(VenueFailure{output, ProviderError::protocol(std::string(venue_output_task_failed_text) + ": " + end.abnormal)});
    if (!end.result->ok()) return fail(VenueFailure{output, end.result->error()});
    slots_[end.index].reset();
    if (running_ == 0) return VenueEngineOutcome(false);
    return std::nullopt;
  }

  // A copy for every output that still listens, in output order.
  awaitable<std::optional<VenueEngineOutcome>> distribute(VenueChunk chunk) {
    for (std::size_t index = 0; index < slots_.size(); ++index) {
      if (!slots_[index]) continue;
      // Checked again for each output, because waiting for an earlier one may have taken long
      // enough for a stop to arrive.
      if (stop_requested(stop_)) co_return VenueEngineOutcome(true);
      VenueChunk copy{chunk.samples, chunk.sample_rate, chunk.channels};
      auto sent = slots_[index]->try_send(std::move(copy));
      if (sent.status == SendStatus::Sent) continue;
      // The pipeline has dropped its receiver. Its report arrives separately through next_turn, so
      // this is not treated as a failure here.
      if (sent.status == SendStatus::Closed) {
        slots_[index].reset();
        continue;
      }
      // Outputs later in the order wait as well, so one full channel delays the chunk for them. At
      // a capacity of 32, this happens when 32 chunks are still queued and another arrives.
      auto waited = co_await wait_for_room(index, std::move(*sent.returned));
      if (waited) co_return waited;
    }
    co_return std::nullopt;
  }

  // The output's channel is full: room, the stop signal (looked at first)
  // or the backlog limit, whichever comes first.
  awaitable<std::optional<VenueEngineOutcome>> wait_for_room(std::size_t index, VenueChunk chunk) {
    const auto deadline = Clock::now() + context_.timings.venue_output_backlog;
    WatchReceiver<bool> stop = stop_;
    auto woke = co_await select(stop.changed(), slots_[index]->send(std::move(chunk)), sleep_until(deadline));
    if (stop_requested(stop_)) co_return VenueEngineOutcome(true);
    if (woke.index() == 1) {
      // The send finished without delivering, so the output no longer listens and its slot is
      // closed.
      if (!std::get<1>(woke)) slots_[index].reset();
      co_return std::nullopt;
    }
    if (woke.index() == 2) {
      // The text names the output itself.
      co_return fail(VenueFailure{std::nullopt, ProviderError::protocol("会场第" + std::to_string(index + 1) +
                                                                         "路音频处理持续积压，请检查网络或扬声器后重试")});
    }
    co_return std::nullopt;  // a change of the stop signal that was not a stop
  }

  bool any_slot() const {
    for (const auto& slot : slots_) {
      if (slot) return true;
    }
    return false;
  }

  // Tells the pipelines still running to finish and waits for each of them.
  awaitable<void> finish() {
    if (running_ > 0) finish_.sender.send(true);
    // Dropping the senders ends the audio input of the pipelines, next to the finish signal sent
    // above.
    slots_.clear();
    for (auto& task : pipelines_.tasks) {
      auto ended = co_await task.wait();
      (void)ended;
    }
  }

  Receiver<VenueChunk> chunks_;
  WatchReceiver<bool> stop_;
  DriveContext context_;
  WakeTimer wake_;
  Watch<bool> finish_ = make_watch(false);
  Channel<OutputEnd> ended_ = make_unbounded_channel<OutputEnd>();
  std::vector<std::optional<Sender<VenueChunk>>> slots_;
  // Declared after the channels and slots, so it is destroyed before them: an abandoned engine
  // aborts its pipelines while those still exist.
  PipelineTasks pipelines_;
  std::size_t running_ = 0;
};

}  // namespace

awaitable<VenueEngineOutcome> start_venue_engine(std::vector<VenueOutputSetup> outputs, Receiver<VenueChunk> chunks,
                                                 WatchReceiver<bool> stop, DriveContext context) {
  // Must come before outputs_agree, which reads the first element.
  if (outputs.empty()) co_return fail(VenueFailure{std::nullopt, ProviderError::protocol(std::string(venue_requires_output_text))});
  if (!outputs_agree(outputs)) {
    co_return fail(VenueFailure{std::nullopt, ProviderError::protocol(std::string(venue_outputs_disagree_text))});
  }
  // Returns before a pipeline is spawned, so an early stop starts no session.
  if (stop.current()) co_return VenueEngineOutcome(true);
  auto executor = co_await boost::asio::this_coro::executor;
  VenueEngine engine(std::move(chunks), std::move(stop), context, executor);
  VenueEngineOutcome outcome = co_await engine.run(std::move(outputs));
  co_return outcome;
}

}  // namespace kelvra::engine
