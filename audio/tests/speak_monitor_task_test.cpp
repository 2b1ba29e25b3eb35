/*
 * Checks the task that carries tapped speech into the monitor's queue. A test offers copies tagged
 * with a generation, and the task resamples those the monitor still accepts. Test and task share
 * the monitor and its generation counter, so a change made after the offer decides what becomes of
 * copies already waiting.
 */
#include "audio/speak_monitor_task.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <boost/asio/this_coro.hpp>

#include "base/task.h"
#include "testing/run_coroutine.h"

namespace kelvra::audio {
namespace {

using boost::asio::awaitable;
using kelvra::testing::run_coroutine;

// Not zero, so that a last fed generation of 0 can mean nothing was fed.
constexpr std::uint64_t speaking = 5;

struct Monitor {
  Monitor() {
    monitor->set_monitor_format(48'000, 2);
    monitor->set_monitor_output_attached(true);
  }

  // Offers what `offer` offers, changes the monitor with `meanwhile` before
  // the feed task runs, then closes the tap and waits for the task to end.
  void run(const std::function<void(MonitorTap&)>& offer, const std::function<void()>& meanwhile = [] {}) {
    run_coroutine([&]() -> awaitable<void> {
      auto executor = co_await boost::asio::this_coro::executor;
      NewMonitorTap tap = new_monitor_tap(monitor);
      auto task = spawn_task(executor, run_speak_monitor_task(std::move(tap.receiver), monitor));
      offer(tap.tap);
      meanwhile();
      { const auto closing = std::move(tap.tap); }
      // The block above destroys the tap, which lets the task finish.
      co_await task.wait();
    }());
  }

  // Declared before monitor, whose initializer uses it.
  std::shared_ptr<GenerationCounter> speak = std::make_shared<GenerationCounter>(speaking);
  std::shared_ptr<SpeakMonitor> monitor = new_monitor(speak, true, 15);
};

std::vector<std::int16_t> speech(std::size_t count) { return std::vector<std::int16_t>(count, 2'000); }

TEST(SpeakMonitorTask, QueuesCurrentCopiesAtTheOutputRateAndPlaysOutTheTail) {
  Monitor m;
  m.run([](MonitorTap& tap) {
    tap_monitor_audio(tap, speaking, 24'000, speech(1'000));
    tap_monitor_audio(tap, speaking, 24'000, speech(1'401));
    tap_monitor_end(tap, speaking);
  });
  // 2,401 samples at 24 kHz become 4,802 at 48 kHz; the last one is short of a step of 240 and
  // comes out only when the stream ends.
  EXPECT_EQ(m.monitor->queue().pushed(), 4'802u);
  EXPECT_EQ(m.monitor->last_fed_generation(), speaking);
}

TEST(SpeakMonitorTask, DropsCopiesTheMonitorNoLongerAccepts) {
  struct Case {
    const char* name;
    std::function<void(Monitor&)> meanwhile;
  } cases[] = {
      {"Speak restarted", [](Monitor& m) { m.speak->store(speaking + 1); }},
      {"monitor reset", [](Monitor& m) { m.monitor->reset_monitor(); }},
      {"monitor switched off", [](Monitor& m) { m.monitor->set_monitor_enabled(false); }},
      {"volume 0", [](Monitor& m) { m.monitor->set_monitor_volume(0); }},
      {"output detached", [](Monitor& m) { m.monitor->set_monitor_output_attached(false); }},
      {"switched off and on again", [](Monitor& m) {
         // The monitor ends up enabled as before, so a look at its current state alone would let
         // the old copy through.
         m.monitor->set_monitor_enabled(false);
         m.monitor->set_monitor_enabled(true);
       }},
  };
  for (const Case& c : cases) {
    Monitor m;
    m.run(
        [](MonitorTap& tap) {
          // Ten whole steps, so an accepted copy would show in the queue even without a drain.
          tap_monitor_audio(tap, speaking, 24'000, speech(2'400));
          tap_monitor_end(tap, speaking);
        },
        [&] { c.meanwhile(m); });
    EXPECT_EQ(m.monitor->queue().pushed(), 0u) << c.name;
    EXPECT_EQ(m.monitor->last_fed_generation(), 0u) << c.name;
  }
}

}  // namespace
}  // namespace kelvra::audio
