/*
 * Runs the forwarder that sits between a sender of translated audio and the playback worker's
 * channel, with or without a copy to the monitor tap. The tests feed the input, close it by
 * destroying its sender, and compare what comes out as short strings. The speak generation decides
 * the outcome: audio and the end marker pass while the counter still holds the value the forwarder
 * was started with.
 */
#include "audio/playback_forwarder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/asio/this_coro.hpp>

#include "audio/tests/eventually.h"
#include "testing/run_coroutine.h"

namespace kelvra::audio {
namespace {

using boost::asio::awaitable;
using kelvra::testing::run_coroutine;
using testing::eventually;

constexpr std::uint64_t started = 5;

// Gives strings such as "end 5" or "audio 5 480@24000": generation, sample count and rate, but not
// the sample values.
std::string describe(const PlaybackWorkerMessage& message) {
  if (const auto* end = std::get_if<PlaybackWorkerEnd>(&message)) return "end " + std::to_string(end->generation);
  const auto& audio = std::get<PlaybackWorkerAudio>(message);
  return "audio " + std::to_string(audio.generation) + " " + std::to_string(audio.samples.size()) + "@" +
         std::to_string(audio.sample_rate_hz);
}

std::string describe(const MonitorTapMessage& message) {
  if (const auto* end = std::get_if<MonitorTapEnd>(&message)) return "end " + std::to_string(end->generation);
  const auto& audio = std::get<MonitorTapAudio>(message);
  return "audio " + std::to_string(audio.generation) + " " + std::to_string(audio.samples.size()) + "@" +
         std::to_string(audio.sample_rate_hz);
}

// Everything until the channel closes.
template <class T>
awaitable<std::vector<std::string>> all_of(Receiver<T>& receiver) {
  // Returns only once the channel is closed and emptied, so a sender left alive would keep the
  // test waiting.
  std::vector<std::string> seen;
  while (std::optional<T> message = co_await receiver.receive()) seen.push_back(describe(*message));
  co_return seen;
}

// The members are built in declaration order, each from the one before, so generation, monitor and
// tap must stay in this order.
struct Speak {
  Speak() {
    monitor->set_monitor_format(48'000, 2);
    monitor->set_monitor_output_attached(true);
  }
  std::shared_ptr<GenerationCounter> generation = std::make_shared<GenerationCounter>(started);
  std::shared_ptr<SpeakMonitor> monitor = new_monitor(generation, true, 15);
  NewMonitorTap tap = new_monitor_tap(monitor);
};

TEST(PlaybackForwarder, PassesCurrentAudioAndEndsOnlyACurrentGeneration) {
  struct Case {
    const char* name;
    bool with_monitor;
    // When set, the counter moves from 5 to 6 after the first message came out and before the
    // input closes.
    bool restart_before_close;
    std::vector<std::string> to_worker;
    std::vector<std::string> to_monitor;
  } cases[] = {
      {"Speak, closed while current", true, false, {"audio 5 480@24000", "end 5"}, {"audio 5 480@24000", "end 5"}},
      {"Speak, closed after a restart", true, true, {"audio 5 480@24000"}, {"audio 5 480@24000"}},
      {"Listen, closed while current", false, false, {"audio 5 480@24000", "end 5"}, {}},
      {"Listen, closed after a restart", false, true, {"audio 5 480@24000"}, {}},
  };
  for (const Case& c : cases) {
    Speak speak;
    // The coroutine reaches its captures through this lambda object, a temporary that lives to the
    // end of the full expression, so the awaitable must not be kept beyond it.
    run_coroutine([&]() -> awaitable<void> {
      auto executor = co_await boost::asio::this_coro::executor;
      auto upstream = make_channel<PlaybackWorkerMessage>(playback_worker_capacity);
      // Both variants get the shared counter and the starting value, which lets them notice a
      // restart. Only the first takes the tap out of speak.
      Sender<TranslatedAudio> input =
          c.with_monitor ? spawn_playback_worker_with_monitor(executor, std::move(upstream.sender), speak.generation,
                                                              started, std::move(speak.tap.tap))
                         : spawn_playback_worker(executor, std::move(upstream.sender), speak.generation, started);
      TranslatedAudio first{24'000, std::vector<std::int16_t>(480, 100)};
      EXPECT_TRUE(co_await input.send(std::move(first)));
      std::vector<std::string> to_worker;
      if (c.restart_before_close) {
        // Let the first message through before the restart.
        std::optional<PlaybackWorkerMessage> forwarded = co_await upstream.receiver.receive();
        if (forwarded) to_worker.push_back(describe(*forwarded));
        // From here the forwarder is out of date: neither the second message nor an end marker may
        // reach the worker or the monitor.
        speak.generation->store(started + 1);
        TranslatedAudio stale{24'000, std::vector<std::int16_t>(480, 100)};
        co_await input.send(std::move(stale));
      }
      { const auto closing = std::move(input); }
      // The block above moved the sender into a local that died at once, which closed the input.
      // The forwarder then finishes and its own sender goes, so this read comes to an end.
      const std::vector<std::string> rest = co_await all_of(upstream.receiver);
      to_worker.insert(to_worker.end(), rest.begin(), rest.end());
      EXPECT_EQ(to_worker, c.to_worker) << c.name;
      // Without a monitor the tap was never handed over, so its receiver is not read.
      if (c.with_monitor) {
        const std::vector<std::string> to_monitor = co_await all_of(speak.tap.receiver);
        EXPECT_EQ(to_monitor, c.to_monitor) << c.name;
      }
    }());
  }
}

TEST(PlaybackForwarder, EndsWhenTheWorkerIsGone) {
  Speak speak;
  run_coroutine([&]() -> awaitable<void> {
    auto executor = co_await boost::asio::this_coro::executor;
    auto upstream = make_channel<PlaybackWorkerMessage>(playback_worker_capacity);
    Sender<TranslatedAudio> input =
        spawn_playback_worker(executor, std::move(upstream.sender), speak.generation, started);
    { const auto worker_gone = std::move(upstream.receiver); }
    TranslatedAudio audio{24'000, std::vector<std::int16_t>(480, 100)};
    // The result is not checked. This message gives the forwarder something to pass on, so that it
    // meets the closed worker channel.
    co_await input.send(std::move(audio));
    // The forwarder ends in its own time, so the closing of its input is waited for, not expected
    // at once.
    EXPECT_TRUE(co_await eventually([&] { return input.is_closed(); }));
  }());
}

}  // namespace
}  // namespace kelvra::audio
