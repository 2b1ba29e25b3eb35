#include "engine/drive_loop.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <variant>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "base/log.h"
#include "base/select.h"
#include "engine/engine_failure_texts.h"
#include "engine/provider_event_handling.h"

namespace kelvra::engine {
namespace {

using boost::asio::awaitable;
using providers::ProviderError;
using providers::ProviderEvent;
using SteadyTime = std::chrono::steady_clock::time_point;

constexpr std::string_view connection_lost_text = "翻译服务连接已中断";

// At most this many captured blocks gather before the loop looks at them:
// well inside the capture channel, so none is refused for want of room.
constexpr std::size_t max_gathered_blocks = 32;
// At most this many ticks pass unlooked-at while a capture keeps time.
constexpr std::chrono::steady_clock::rep max_slept_ticks = 2;

enum class Connected { Yes, Stopped, Failed };

// Connects with a copy of `params` unless the stop signal changes first; a
// connect that loses is dropped where it stands.
awaitable<Connected> connect_unless_stopped(providers::TranslationProvider& provider,
                                            const providers::SessionParams& params,
                                            Sender<ProviderEvent> events, WatchReceiver<bool>& stop,
                                            std::optional<ProviderError>& error) {
  providers::SessionParams copy = params;
  auto woke = co_await select(provider.connect(std::move(copy), std::move(events)), stop.changed());
  if (woke.index() == 1) co_return Connected::Stopped;
  auto& result = std::get<0>(woke);
  if (result.ok()) co_return Connected::Yes;
  error = std::move(result).error();
  co_return Connected::Failed;
}

bool ends_final_wait(const ProviderEvent& event) {
  return std::holds_alternative<ProviderEvent::Failed>(event.value) ||
         std::holds_alternative<ProviderEvent::Ended>(event.value);
}

class DriveRun {
 public:
  DriveRun(DriveInputs inputs, UsageTracker* usage, DriveContext context)
      : in_(std::move(inputs)), usage_(usage), context_(context) {}

  awaitable<DriveResult> run() {
    const Step connected = co_await connect_phase();
    if (connected == Step::Stop) {
      // Stopped before running: no ticks, no final-usage wait.
      in_.state.stopping = true;
      release();
      co_return std::move(in_.state);
    }
    if (connected == Step::Fail) co_return fail_end();

    period_ = providers::audio_tick(in_.state.provider);
    next_tick_ = context_.clock.steady_now() + period_;
    wake_ = std::make_shared<boost::asio::steady_timer>(co_await boost::asio::this_coro::executor);
    Step step = Step::Next;
    while (step == Step::Next) step = co_await turn();
    if (step == Step::Fail) co_return fail_end();

    if (step == Step::Stop) in_.state.stopping = true;
    close_provider();
    co_await wait_for_final_usage();
    release();
    co_return std::move(in_.state);
  }

 private:
  // Next: go on. Stop: the stop signal ends the run. Finish: the provider
  // ended it. Fail: `error_` ends it.
  enum class Step { Next, Stop, Finish, Fail };
  // What a turn waits for.
  enum class Source : std::size_t { Stop, Capture, Events, Tick };
  static constexpr std::size_t source_count = 4;

  awaitable<Step> connect_phase() {
    const bool stop_now = in_.stop.borrow_and_mark();
    if (!in_.provider) {
      if (usage_) usage_->mark_connected();
      co_return Step::Next;
    }
    if (stop_now) co_return Step::Stop;
    const Step step = co_await connect_session();
    if (step == Step::Next && usage_) usage_->mark_connected();
    co_return step;
  }

  // A new session on a new event channel, unless the stop signal changes
  // first; its receiver replaces the old one once it runs.
  awaitable<Step> connect_session() {
    auto channel = make_channel<ProviderEvent>(provider_event_capacity);
    const Connected connected =
        co_await connect_unless_stopped(*in_.provider, in_.params, std::move(channel.sender), in_.stop, error_);
    if (connected == Connected::Stopped) co_return Step::Stop;
    if (connected == Connected::Failed) co_return Step::Fail;
    in_.events = std::move(channel.receiver);
    co_return Step::Next;
  }

  awaitable<Step> turn() {
    if (in_.stop.current()) co_return Step::Stop;
    reconnect_requested_ = false;
    const Source source = co_await next_ready_source();
    if (source == Source::Stop) co_return Step::Stop;
    // A tick that has come goes first, whatever woke the loop.
    Step step = context_.clock.steady_now() >= next_tick_ ? on_tick() : Step::Next;
    if (step != Step::Next) co_return step;
    if (source == Source::Capture) {
      step = take_gathered_blocks();
    } else if (source == Source::Events) {
      step = co_await on_event(in_.events.try_receive().value);
    }
    if (step == Step::Next && reconnect_requested_ && in_.provider) step = co_await reconnect();
    co_return step;
  }

  // The first of the turn's four sources to be ready, looked at from a
  // random one so that none is favoured for good. Every turn parks on the
  // same timer: each source cancels it when it may have become ready, and the
  // clock ends its wait at the next tick. A wake-up may be spurious; the
  // sources are looked at again.
  awaitable<Source> next_ready_source() {
    for (;;) {
      wake_->expires_at(SteadyTime::max());
      std::array<bool, source_count> ready{};
      ready[static_cast<std::size_t>(Source::Stop)] = in_.stop.changed_or_wake(wake_);
      ready[static_cast<std::size_t>(Source::Capture)] =
          !capture_done_ && in_.capture.ready_or_wake(wake_, blocks_worth_a_look());
      ready[static_cast<std::size_t>(Source::Events)] = in_.events.ready_or_wake(wake_);
      ready[static_cast<std::size_t>(Source::Tick)] = context_.clock.due_or_wake(tick_wait(), wake_);
      const bool any_ready = std::find(ready.begin(), ready.end(), true) != ready.end();
      if (!any_ready) {
        // Ends early when cancelled; an aborted task then throws at its next
        // wait, here or elsewhere.
        (void)co_await wake_->async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
      }
      in_.stop.forget_wake(wake_);
      in_.capture.forget_wake(wake_);
      in_.events.forget_wake(wake_);
      context_.clock.forget_wake(wake_);
      if (!any_ready) continue;
      const std::size_t first = detail::random_below(source_count);
      for (std::size_t step = 0; step < source_count; ++step) {
        const std::size_t index = (first + step) % source_count;
        if (ready[index]) co_return static_cast<Source>(index);
      }
    }
  }

  // Captured blocks gather in the channel until the next of them may
  // complete a batch, or until the tick: the loop wakes once per batch
  // instead of once per block, and no batch leaves later for it. Blocks of
  // another size or rate than expected are looked at by the next tick.
  std::size_t blocks_worth_a_look() const {
    if (expected_block_frames_ == 0) return 1;
    return capture_blocks_before_batch(in_.state, expected_block_frames_, expected_block_rate_, max_gathered_blocks);
  }

  // The largest block at the rate of the last one is what the next blocks
  // are expected to be at most.
  void expect_blocks_like(const CapturedAudio& block) {
    const std::size_t frames =
        block.channels <= 1 ? block.samples.size() : (block.samples.size() + block.channels - 1) / block.channels;
    if (block.sample_rate != expected_block_rate_) {
      expected_block_rate_ = block.sample_rate;
      expected_block_frames_ = 0;
    }
    expected_block_frames_ = std::max(expected_block_frames_, frames);
  }

  // Pushes the blocks queued now, in order, until the stop signal is set
  // (the next turn stops). A closed and empty channel is left out from then
  // on; the ticks keep the provider fed.
  Step take_gathered_blocks() {
    while (!capture_done_ && !in_.stop.current()) {
      ReceiveResult<CapturedAudio> block = in_.capture.try_receive();
      if (block.status == ReceiveStatus::Empty) break;
      if (block.status == ReceiveStatus::Disconnected) {
        capture_done_ = true;
        break;
      }
      expect_blocks_like(*block.value);
      const Step step = on_capture(std::move(*block.value));
      if (step != Step::Next) return step;
    }
    return Step::Next;
  }

  Step on_capture(CapturedAudio block) {
    const std::optional<CaptureOrigin> origin = block.origin;
    std::vector<ByteBuffer> batches = push_capture_chunk(in_.state, std::move(block), context_.clock.steady_now());
    tell_dropped(ended_drop_stretch(in_.state.stale_gate));
    for (ByteBuffer& batch : batches) {
      // The next turn stops; a superseded capture's batches are dropped.
      if (in_.stop.current()) break;
      if (origin && !capture_is_current(*origin)) break;
      if (!send(std::move(batch))) return Step::Fail;
    }
    return Step::Next;
  }

  // While captured audio keeps time, the ticks before the capture is
  // overdue send nothing: the loop sleeps through up to two of them (a
  // capture gone stale meanwhile is noticed at the third), waking for the
  // blocks and for the first tick that may send silence.
  SteadyTime tick_wait() const {
    const SteadyTime quiet = quiet_until(in_.state);
    if (next_tick_ > quiet) return next_tick_;
    const auto ticks = std::min<std::chrono::steady_clock::rep>((quiet - next_tick_) / period_ + 1, max_slept_ticks);
    return next_tick_ + ticks * period_;
  }

  Step on_tick() {
    const SteadyTime now = context_.clock.steady_now();
    next_tick_ = next_tick_after(next_tick_, period_, now);
    // Blocks that came before the tick count as audio for it.
    const Step step = take_gathered_blocks();
    if (step != Step::Next) return step;
    std::optional<ByteBuffer> silence = take_silence_fill(in_.state, now);
    if (silence && !send(std::move(*silence))) return Step::Fail;
    return Step::Next;
  }

  bool send(ByteBuffer batch) {
    auto sent = send_provider_audio(in_.provider.get(), in_.state.provider, std::move(batch));
    if (sent.ok()) return true;
    error_ = sent.error();
    return false;
  }

  awaitable<Step> on_event(std::optional<ProviderEvent> event) {
    if (!event) {
      if (in_.stop.current()) co_return Step::Stop;
      error_ = ProviderError::protocol(std::string(connection_lost_text));
      co_return Step::Fail;
    }
    if (usage_) usage_->apply(*event);

    auto* audio = std::get_if<ProviderEvent::Audio>(&event->value);
    if (audio && in_.playback) {
      audio::TranslatedAudio item{audio->frame.sample_rate, {}};
      if (audio->frame.pcm) item.samples = pcm_bytes_to_samples(*audio->frame.pcm);
      auto sent = co_await send_translated_audio(in_.stop, *in_.playback, std::move(item));
      const Step step = forwarded(std::move(sent));
      if (step != Step::Next) co_return step;
    }
    auto* transcript = std::get_if<ProviderEvent::Transcript>(&event->value);
    if (transcript && in_.captions) {
      CaptionMessage message{in_.state.direction, transcript->text, transcript->translated, transcript->stage};
      if (in_.stop.current()) co_return Step::Stop;
      auto sent = co_await send_caption_message(in_.stop, *in_.captions, std::move(message));
      const Step step = forwarded(std::move(sent));
      if (step != Step::Next) co_return step;
    }

    ProviderEventOutcome outcome = handle_provider_event(in_.state, std::move(*event));
    switch (outcome.kind) {
      case ProviderEventOutcome::Kind::Continue: co_return Step::Next;
      case ProviderEventOutcome::Kind::Finished: co_return Step::Finish;
      case ProviderEventOutcome::Kind::Reconnect: reconnect_requested_ = true; co_return Step::Next;
      case ProviderEventOutcome::Kind::Error: error_ = ProviderError::protocol(std::move(outcome.text)); co_return Step::Fail;
    }
    co_return Step::Next;
  }

  Step forwarded(Result<ForwardSend, ProviderError> result) {
    if (!result.ok()) {
      error_ = std::move(result).error();
      return Step::Fail;
    }
    return result.value() == ForwardSend::Stopped ? Step::Stop : Step::Next;
  }

  // The stop signal is watched here too: a stop while the new session is
  // being set up ends the direction at once.
  awaitable<Step> reconnect() {
    close_provider();
    if (in_.stop.current()) co_return Step::Stop;
    const Step step = co_await connect_session();
    co_return step;
  }

  awaitable<void> wait_for_final_usage() {
    if (!usage_) co_return;
    usage_->mark_ended();
    if (usage_->record().finalized || !confirms_session_end(in_.state.provider)) co_return;
    const SteadyTime deadline = context_.clock.steady_now() + context_.timings.final_usage_wait;
    for (;;) {
      auto woke = co_await select(in_.events.receive(), context_.clock.wait_until(deadline));
      if (woke.index() == 1) {
        usage_->set_error("usage_confirmation_timeout");
        co_return;
      }
      auto& event = std::get<0>(woke);
      if (!event) {
        usage_->set_error("usage_stream_closed");
        co_return;
      }
      usage_->apply(*event);
      if (ends_final_wait(*event)) co_return;
    }
  }

  void close_provider() {
    if (in_.provider) in_.provider->close();
  }

  // One line per stretch of stale audio, when it has ended.
  void tell_dropped(std::chrono::steady_clock::duration dropped) const {
    if (dropped <= std::chrono::steady_clock::duration::zero()) return;
    log::failure("KELVRA_STALE_AUDIO direction={} dropped_ms={}", api::meeting_direction_name(in_.state.direction),
                 std::chrono::duration_cast<std::chrono::milliseconds>(dropped).count());
  }

  void release() {
    tell_dropped(take_dropped_stretch(in_.state.stale_gate));
    wake_.reset();
    in_.captions.reset();
    in_.playback.reset();
    close_provider();
    in_.provider.reset();
    in_.events.close();
    in_.capture.close();
  }

  DriveResult fail_end() {
    release();
    return fail(std::move(*error_));
  }

  DriveInputs in_;
  UsageTracker* usage_;
  DriveContext context_;
  std::optional<ProviderError> error_;
  bool reconnect_requested_ = false;
  std::chrono::steady_clock::duration period_{};
  SteadyTime next_tick_{};
  bool capture_done_ = false;
  std::size_t expected_block_frames_ = 0;  // 0: no block seen yet
  std::uint32_t expected_block_rate_ = 0;
  // The one timer every turn of the run parks on (see next_ready_source).
  std::shared_ptr<boost::asio::steady_timer> wake_;
};

}  // namespace

SteadyTime next_tick_after(SteadyTime previous, std::chrono::steady_clock::duration period, SteadyTime now) {
  if (now < previous + period) return previous + period;
  return previous + ((now - previous) / period + 1) * period;
}

awaitable<DriveResult> run_drive_loop(DriveInputs inputs, UsageTracker* usage, DriveContext context) {
  DriveRun run(std::move(inputs), usage, context);
  DriveResult result = co_await run.run();
  co_return std::move(result);
}

awaitable<DriveResult> drive_meeting_direction(DriveInputs inputs, UsageInit usage_init, DriveContext context) {
  const api::MeetingDirection direction = inputs.state.direction;
  const providers::ProviderKind kind = inputs.state.provider;
  UsageTracker tracker = start_usage_record(std::move(usage_init), direction, kind, context.clock);
  DriveResult result = co_await run_drive_loop(std::move(inputs), &tracker, context);
  if (!result.ok()) tracker.set_error(provider_error_text(result.error()));
  tracker.finish();
  co_return std::move(result);
}

awaitable<DriveResult> drive_venue_output(DriveInputs inputs, DriveContext context) {
  DriveResult result = co_await run_drive_loop(std::move(inputs), nullptr, context);
  co_return std::move(result);
}

awaitable<Result<ForwardSend, ProviderError>> send_translated_audio(WatchReceiver<bool>& stop,
                                                                      Sender<audio::TranslatedAudio>& playback,
                                                                      audio::TranslatedAudio item) {
  auto woke = co_await select(stop.changed(), playback.send(std::move(item)));
  if (woke.index() == 0) co_return ForwardSend::Stopped;
  if (std::get<1>(woke)) co_return ForwardSend::Sent;
  co_return fail(ProviderError::protocol(std::string(playback_worker_closed_text)));
}

awaitable<Result<ForwardSend, ProviderError>> send_caption_message(WatchReceiver<bool>& stop,
                                                                     Sender<CaptionMessage>& captions,
                                                                     CaptionMessage item) {
  if (stop.has_changed() || stop.sender_gone()) co_return ForwardSend::Stopped;
  auto tried = captions.try_send(std::move(item));
  if (tried.status == SendStatus::Sent) co_return ForwardSend::Sent;
  if (tried.status == SendStatus::Closed) co_return fail(ProviderError::protocol(std::string(caption_worker_closed_text)));
  auto woke = co_await select(stop.changed(), captions.send(std::move(*tried.returned)));
  if (woke.index() == 0) co_return ForwardSend::Stopped;
  if (std::get<1>(woke)) co_return ForwardSend::Sent;
  co_return fail(ProviderError::protocol(std::string(caption_worker_closed_text)));
}

}  // namespace kelvra::engine
