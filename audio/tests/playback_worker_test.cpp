#include "audio/playback_worker.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include <boost/asio/this_coro.hpp>

#include "audio/tests/eventually.h"
#include "base/log.h"
#include "base/task.h"
#include "testing/run_coroutine.h"

namespace kelvra::audio {
namespace {

using boost::asio::awaitable;
using kelvra::testing::run_coroutine;
using testing::eventually;

constexpr std::uint64_t current = 5;

PlaybackWorkerMessage audio(std::uint64_t generation, std::size_t count, std::uint32_t rate_hz = 24'000) {
  return PlaybackWorkerAudio{std::vector<std::int16_t>(count, 1'000), generation, rate_hz};
}

PlaybackWorkerMessage end(std::uint64_t generation) { return PlaybackWorkerEnd{generation}; }

// One worker on the test's runtime, fed by the test. (Messages go to
// coroutines as named objects: GCC 12 may destroy a temporary argument of a
// coroutine call twice.)
struct Worker {
  explicit Worker(std::uint64_t capacity) : queue(new_playback_queue(capacity)) {}

  // Sends in order, then closes the channel and waits for the worker to end.
  awaitable<void> feed_and_close(std::vector<PlaybackWorkerMessage> messages) {
    auto executor = co_await boost::asio::this_coro::executor;
    auto channel = make_channel<PlaybackWorkerMessage>(playback_worker_capacity);
    auto task = spawn_task(executor, run_playback_worker(std::move(channel.receiver), queue, generation));
    for (PlaybackWorkerMessage& message : messages) co_await channel.sender.send(std::move(message));
    { const auto closing = std::move(channel.sender); }
    co_await task.wait();
  }

  std::shared_ptr<PlaybackQueue> queue;
  std::shared_ptr<GenerationCounter> generation = std::make_shared<GenerationCounter>(current);
};

TEST(PlaybackWorker, ConvertsCurrentAudioAndPlaysOutTheTailAtItsEnd) {
  Worker worker(1'000'000);
  worker.queue->set_playback_format(48'000, 2);
  // An End of another generation is ignored; the End of the converted
  // generation completes exactly twice the input at 48 kHz; audio after it
  // starts over, and the close of the channel drains that too.
  run_coroutine(worker.feed_and_close(
      {audio(current, 10'000), audio(current, 14'000), end(current - 1), end(current), end(current),
       audio(current, 1'001)}));
  EXPECT_EQ(worker.queue->pushed(), 48'000u + 2'002);
}

TEST(PlaybackWorker, DropsAudioOfAnOldGenerationWithoutTouchingItsConverter) {
  Worker worker(1'000'000);
  worker.queue->set_playback_format(48'000, 1);
  run_coroutine(worker.feed_and_close({audio(current, 2'001), audio(current - 1, 5'000), audio(current + 1, 5'000),
                                       audio(current, 2'000), end(current)}));
  EXPECT_EQ(worker.queue->pushed(), 8'002u);
}

TEST(PlaybackWorker, AQueueWithoutAFormatDropsAudio) {
  Worker worker(1'000'000);
  run_coroutine(worker.feed_and_close({audio(current, 24'000), end(current)}));
  EXPECT_EQ(worker.queue->pushed(), 0u);
  EXPECT_TRUE(worker.queue->playback_is_drained());
}

TEST(PlaybackWorker, ANewOutputRateStartsANewConverterAndLosesTheOldTail) {
  Worker worker(1'000'000);
  worker.queue->set_playback_format(48'000, 1);
  run_coroutine([&]() -> awaitable<void> {
    auto executor = co_await boost::asio::this_coro::executor;
    auto channel = make_channel<PlaybackWorkerMessage>(playback_worker_capacity);
    auto task = spawn_task(executor, run_playback_worker(std::move(channel.receiver), worker.queue, worker.generation));
    PlaybackWorkerMessage first = audio(current, 2'400);
    co_await channel.sender.send(std::move(first));
    EXPECT_TRUE(co_await eventually([&] { return worker.queue->pushed() > 0; }));
    worker.queue->set_playback_format(16'000, 1);  // discards what was queued
    const std::uint64_t before = worker.queue->pushed();
    PlaybackWorkerMessage second = audio(current, 2'400);
    co_await channel.sender.send(std::move(second));
    PlaybackWorkerMessage ended = end(current);
    co_await channel.sender.send(std::move(ended));
    { const auto closing = std::move(channel.sender); }
    co_await task.wait();
    // 2,400 samples at 24 kHz are 1,600 at 16 kHz, converter delay included.
    EXPECT_EQ(worker.queue->pushed() - before, 1'600u);
  }());
}

TEST(PlaybackWorker, AFullQueueHoldsTheWorkerUntilTheDirectionStops) {
  Worker worker(1'000);
  worker.queue->set_playback_format(24'000, 1);  // equal rates: samples pass unchanged
  run_coroutine([&]() -> awaitable<void> {
    auto executor = co_await boost::asio::this_coro::executor;
    auto channel = make_channel<PlaybackWorkerMessage>(playback_worker_capacity);
    auto task = spawn_task(executor, run_playback_worker(std::move(channel.receiver), worker.queue, worker.generation));
    PlaybackQueue& queue = *worker.queue;
    PlaybackWorkerMessage more_than_fits = audio(current, 5'000);
    co_await channel.sender.send(std::move(more_than_fits));
    EXPECT_TRUE(co_await eventually([&] { return queue.pushed() == 1'000; }));

    // Room made by the output is filled: nothing was dropped.
    std::vector<float> played(400);
    EXPECT_EQ(queue.read_playback(played, 1), 400u);
    EXPECT_TRUE(co_await eventually([&] { return queue.pushed() == 1'400; }));

    // A stop moves the generation on and flushes; the rest of the old audio
    // is dropped and the worker takes the next start's audio.
    worker.generation->store(current + 1);
    queue.flush_playback();
    PlaybackWorkerMessage next_start = audio(current + 1, 300);
    co_await channel.sender.send(std::move(next_start));
    EXPECT_TRUE(co_await eventually([&] { return queue.pushed() == 1'700; }));
    { const auto closing = std::move(channel.sender); }
    co_await task.wait();
    EXPECT_EQ(queue.pushed(), 1'700u);
  }());
}

TEST(DrainPlaybackWorker, WritesOneLinePerFailedDrain) {
  PlaybackQueue queue(100'000);
  queue.set_playback_format(48'000, 2);
  const GenerationCounter counter(current);
  auto failing_state = [&] {
    WorkerResampler state = new_worker_resampler(current, *queue.playback_format());
    static_cast<void>(resample_clock_feed(state.clock, std::vector<std::int16_t>(100, 1), 16'000));
    state.clock.input_frames = std::numeric_limits<std::uint64_t>::max();
    return state;
  };
  log::Capture log;
  run_coroutine([&]() -> awaitable<void> {
    for (int i = 0; i < 2; ++i) {
      WorkerResampler state = failing_state();
      co_await drain_playback_worker(queue, counter, std::move(state));
    }
  }());
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_PLAYBACK resampler drain failed: "),
            std::vector<std::string>(2, "KELVRA_PLAYBACK resampler drain failed: finite output duration overflow"));
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(queue.pushed(), 0u);

  // No drain, and so no line, for a stopped direction or a changed format.
  const GenerationCounter stopped(current + 1);
  run_coroutine([&]() -> awaitable<void> {
    WorkerResampler stale = failing_state();
    co_await drain_playback_worker(queue, stopped, std::move(stale));
    WorkerResampler other_format = failing_state();
    queue.set_playback_format(44'100, 2);
    co_await drain_playback_worker(queue, counter, std::move(other_format));
  }());
  EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
}  // namespace kelvra::audio
