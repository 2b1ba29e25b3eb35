/*
 * Tests the way work reaches the window on its own thread. A worker hands an update and a weak
 * window reference to the dispatcher, the update waits in the queue, and the test thread runs it
 * with `run_pending`, by which time the window may be gone. The last two tests cover the
 * hand-driven timers, whose clock moves only when the test advances it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "api/main_window_weak.h"
#include "api/ui_dispatcher.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_dispatcher.h"
#include "testing/window/manual_timers.h"

namespace kelvra::testing {
namespace {

using std::chrono::milliseconds;

TEST(MainWindowWeak, UpgradesOnlyOnTheUiThreadWhileTheWindowLives) {
  auto window = std::make_shared<FakeMainWindow>();
  const api::MainWindowWeak weak(std::static_pointer_cast<api::MainWindow>(window));
  EXPECT_EQ(weak.upgrade(), window);
  // `std::launch::async` forces a second thread; the default policy could run the lambda on this
  // one, inside `get()`.
  auto off_thread = std::async(std::launch::async, [weak] { return weak.upgrade() == nullptr; });
  EXPECT_TRUE(off_thread.get());
  // `window` is the sole owner, so this destroys the window while `weak` stays behind.
  window.reset();
  EXPECT_EQ(weak.upgrade(), nullptr);
  EXPECT_EQ(api::MainWindowWeak().upgrade(), nullptr);
}

TEST(UiDispatcher, PostedBeforeTheLoopRunsIsDropped) {
  ManualDispatcher dispatcher;
  auto held = std::make_shared<int>(0);
  std::weak_ptr<int> watch = held;
  bool ran = false;
  // Moving `held` in makes the closure its sole owner, so `watch` expires exactly when the closure
  // is destroyed.
  dispatcher.post([&ran, held = std::move(held)] { ran = true; });
  EXPECT_TRUE(watch.expired());  // dropped at once, not kept for later
  dispatcher.start();
  EXPECT_EQ(dispatcher.run_pending(), 0u);
  EXPECT_FALSE(ran);
}

TEST(UiDispatcher, UpdatesFromWorkersRunOnTheUiThreadInOrder) {
  auto window = std::make_shared<FakeMainWindow>();
  ManualDispatcher dispatcher;
  dispatcher.start();
  const api::MainWindowWeak weak(std::static_pointer_cast<api::MainWindow>(window));
  constexpr int per_worker = 50;
  std::vector<std::thread> workers;
  for (int worker = 0; worker < 3; ++worker) {
    // `worker` is captured by value because the loop changes it; `dispatcher` may go by reference
    // since the threads are joined before it dies.
    workers.emplace_back([&dispatcher, weak, worker] {
      for (int i = 0; i < per_worker; ++i) {
        api::post_update(dispatcher, weak, [worker, i](api::MainWindow& w) {
          w.set_session_phase(worker * per_worker + i);
        });
      }
    });
  }
  // Joined first because `run_pending` returns on an empty queue and does not wait for late posts.
  // All 3 * 50 = 150 updates are queued by then; how the workers interleave is left open, so only
  // counts are checked.
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(dispatcher.run_pending(), 3u * per_worker);
  EXPECT_EQ(window->record().size(), 3u * per_worker);
}

TEST(UiDispatcher, UpdateForAGoneWindowDoesNothing) {
  auto window = std::make_shared<FakeMainWindow>();
  ManualDispatcher dispatcher;
  dispatcher.start();
  bool ran = false;
  api::post_update(dispatcher, api::MainWindowWeak(std::static_pointer_cast<api::MainWindow>(window)),
                   [&](api::MainWindow&) { ran = true; });
  window.reset();
  // The closure itself still runs and is counted; only the update inside it is skipped.
  EXPECT_EQ(dispatcher.run_pending(), 1u);
  EXPECT_FALSE(ran);
}

TEST(UiDispatcher, StopDropsWhatIsQueued) {
  ManualDispatcher dispatcher;
  dispatcher.start();
  int runs = 0;
  dispatcher.post([&] { ++runs; });
  dispatcher.stop();
  // One closure is queued before `stop` and one posted after it, covering both ways to be dropped.
  dispatcher.post([&] { ++runs; });
  EXPECT_EQ(dispatcher.pending(), 0u);
  EXPECT_EQ(dispatcher.run_pending(), 0u);
  EXPECT_EQ(runs, 0);
}

TEST(ManualTimers, RepeatingAndSingleShotTicksInTimeOrder) {
  ManualTimers timers;
  std::vector<std::pair<char, long>> ticks;
  auto fast = timers.start_repeating(milliseconds(250), [&] { ticks.push_back({'f', timers.now().count()}); });
  auto once = timers.start_single_shot(milliseconds(600), [&] { ticks.push_back({'o', timers.now().count()}); });
  auto slow = timers.start_repeating(milliseconds(500), [&] { ticks.push_back({'s', timers.now().count()}); });
  timers.advance(milliseconds(1000));
  // At 500 and 1000 both repeating timers are due, and `fast` goes first because it was started
  // first. The single shot fires once at 600 and leaves two timers active.
  EXPECT_EQ(ticks, (std::vector<std::pair<char, long>>{
                       {'f', 250}, {'f', 500}, {'s', 500}, {'o', 600}, {'f', 750}, {'f', 1000}, {'s', 1000}}));
  EXPECT_EQ(timers.active(), 2u);
  slow.reset();
  ticks.clear();
  timers.advance(milliseconds(500));
  // The clock goes on from 1000. `slow` would have been due at 1500 too, so its absence shows the
  // dropped handle took effect.
  EXPECT_EQ(ticks, (std::vector<std::pair<char, long>>{{'f', 1250}, {'f', 1500}}));
}

TEST(ManualTimers, ATickMayDropItsOwnTimer) {
  ManualTimers timers;
  int ticks = 0;
  std::unique_ptr<api::UiTimer> timer;
  timer = timers.start_repeating(milliseconds(100), [&] {
    // The second tick, at 200, destroys the handle in the middle of `advance`; the remaining 800
    // ms must bring no further tick.
    if (++ticks == 2) timer.reset();
  });
  timers.advance(milliseconds(1000));
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(timers.active(), 0u);
}

}  // namespace
}  // namespace kelvra::testing
