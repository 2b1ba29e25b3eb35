/*
 * Resamples incoming speech to the queue's output rate and pushes it, waiting whenever the queue
 * is full. One WorkerResampler is kept across chunks and tied to two generations: the playback
 * counter's and the queue's. If either moves on, or the output format changes, the next current
 * chunk that finds a format gets a new one. An End for its generation, or the closing of the
 * channel, drains the tail it still holds.
 */
#include "audio/playback_worker.h"

#include <chrono>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "base/log.h"

namespace kelvra::audio {
namespace {

using namespace std::chrono_literals;

// How long a worker waits for the output to make room in a full queue.
constexpr auto full_queue_retry = 5ms;

bool is_current(const GenerationCounter& counter, std::uint64_t generation) { return counter.load() == generation; }

}  // namespace

WorkerResampler new_worker_resampler(std::uint64_t generation, const PlaybackFormat& format) {
  return WorkerResampler{format.generation, format.rate_hz, format.channels, generation,
                         new_resample_clock(format.rate_hz)};
}

bool worker_resampler_serves(const WorkerResampler& state, std::uint64_t generation, const PlaybackFormat& format) {
  return state.generation == generation && state.output_rate_hz == format.rate_hz &&
         state.output_channels == format.channels && state.queue_generation == format.generation;
}

boost::asio::awaitable<bool> push_all_playback(PlaybackQueue& queue, std::span<const float> samples,
                                               const GenerationCounter& counter, std::uint64_t expected,
                                               std::uint64_t queue_generation) {
  std::size_t written = 0;
  std::optional<boost::asio::steady_timer> timer;
  // With room for 600 of 1,000 samples, the first pass writes 600, waits 5 ms and offers the other
  // 400. The counter is checked before each push, so a restart ends the wait at the next retry.
  while (written < samples.size() && is_current(counter, expected)) {
    const PlaybackQueue::PushOutcome outcome =
        queue.push_playback_if_current(samples.subspan(written), queue_generation);
    // The queue was flushed or reformatted, so the rest of these samples is given up.
    if (!outcome.current) break;
    written += static_cast<std::size_t>(outcome.taken);
    if (written == samples.size()) break;
    if (!timer) timer.emplace(co_await boost::asio::this_coro::executor);
    timer->expires_after(full_queue_retry);
    auto [error] = co_await timer->async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
    if (error) break;
  }
  co_return written == samples.size();
}

boost::asio::awaitable<void> drain_playback_worker(PlaybackQueue& queue, const GenerationCounter& counter,
                                                   WorkerResampler state) {
  if (!is_current(counter, state.generation)) co_return;
  const std::optional<PlaybackFormat> format = queue.playback_format();
  // A tail is dropped if the queue has changed since its audio was resampled.
  if (!format || !worker_resampler_serves(state, state.generation, *format)) co_return;
  auto tail = resample_clock_drain(state.clock);
  if (!tail) {
    log::failure("KELVRA_PLAYBACK resampler drain failed: {}", tail.error().user_text);
    co_return;
  }
  const std::vector<float> samples = std::move(tail).value();
  co_await push_all_playback(queue, samples, counter, state.generation, state.queue_generation);
}

boost::asio::awaitable<void> run_playback_worker(Receiver<PlaybackWorkerMessage> messages,
                                                 std::shared_ptr<PlaybackQueue> queue,
                                                 std::shared_ptr<const GenerationCounter> generation) {
  std::optional<WorkerResampler> state;
  // The awaits are named statements: GCC 12 miscompiles a co_await in a
  // loop condition on the path where the wait is aborted.
  for (;;) {
    std::optional<PlaybackWorkerMessage> message = co_await messages.receive();
    if (!message) break;
    if (const auto* end = std::get_if<PlaybackWorkerEnd>(&*message)) {
      // An End from another generation must not drain the resampler of the current one.
      if (!state || state->generation != end->generation) continue;
      WorkerResampler ended = std::move(*state);
      // Cleared before the drain, so audio that follows the End starts with a new resampler.
      state.reset();
      co_await drain_playback_worker(*queue, *generation, std::move(ended));
      continue;
    }
    const auto& audio = std::get<PlaybackWorkerAudio>(*message);
    if (!is_current(*generation, audio.generation)) continue;
    const std::optional<PlaybackFormat> format = queue->playback_format();
    // Without an output format there is no rate to resample to, so the chunk is dropped.
    if (!format) continue;
    // A restart or another output format makes the old tail worthless: it is
    // not played.
    if (!state || !worker_resampler_serves(*state, audio.generation, *format)) {
      state = new_worker_resampler(audio.generation, *format);
    }
    const std::vector<float> converted = resample_clock_feed(state->clock, audio.samples, audio.sample_rate_hz);
    if (!is_current(*generation, audio.generation)) continue;
    // Passes the queue generation stored with the resampler, not a fresh one, so a flush since the
    // format was read makes the push fail. The result can be ignored: the next chunk then sees a
    // different generation and replaces the state.
    co_await push_all_playback(*queue, converted, *generation, audio.generation, state->queue_generation);
  }
  // Reached when the channel closes; after a matching End the state is empty, so no tail is
  // drained twice.
  if (state) co_await drain_playback_worker(*queue, *generation, std::move(*state));
}

}  // namespace kelvra::audio
