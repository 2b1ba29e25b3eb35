/*
 * Checks that select returns the first branch to finish and that a losing branch leaves no effect
 * behind. The central device is a staged tie: both branches wait, one handler readies the receive
 * and then the contender, and the case looks at what the contender left in its channel, watch or
 * task. A second layer wraps a Wait to record how it ended, and a table applies this to each kind
 * of wait. The coroutines run on a Runtime while the test thread blocks for their result.
 */
#include "base/select.h"

#include <gtest/gtest.h>

#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>

#include <functional>

#include "base/async_lock.h"
#include "base/channel.h"
#include "base/runtime.h"
#include "base/tests/run_on.h"
#include "base/timer.h"
#include "base/watch.h"

namespace kelvra {
namespace {

using boost::asio::awaitable;
using boost::asio::use_awaitable;
using testing::run_on;

constexpr auto deadline = std::chrono::seconds(30);

// Both arguments are references into frames that are suspended in select until the calls at the
// end of this coroutine, which is why it may run detached.
awaitable<void> make_both_ready(Sender<int>& winner, std::function<void()>& make_contender_ready) {
  // Enough turns of the loop for both branches to start and wait.
  auto executor = co_await boost::asio::this_coro::executor;
  for (int turn = 0; turn < 8; ++turn) co_await boost::asio::post(executor, use_awaitable);
  // No co_await may come between these two steps. With one, select could resume after the send and
  // cancel the contender before it was ready, and the tie would be gone.
  winner.try_send(1);
  make_contender_ready();
}

// Selects a receive against `contender` once both wait, then makes the
// receive ready and the contender right after it in one handler: the receive
// wins, and the contender has finished its wait by the time it learns that it
// lost. Returns the index select chose.
template <class Branch>
awaitable<std::size_t> lose_after_wait(Branch& contender, std::function<void()>& make_contender_ready) {
  auto winner = make_channel<int>(1);
  boost::asio::co_spawn(co_await boost::asio::this_coro::executor,
                        make_both_ready(winner.sender, make_contender_ready), boost::asio::detached);
  // Moves from contender although it came in by reference, so the caller cannot await it
  // afterwards. A caller that wants to wait again makes a new wait.
  auto chosen = co_await select(winner.receiver.receive(), std::move(contender));
  co_return chosen.index();
}

TEST(Select, NoBranchIsStarvedWhenBothAreAlwaysReady) {
  Runtime runtime("kelvra-test-select");
  auto wins = run_on(runtime, []() -> awaitable<std::array<int, 2>> {
    auto a = make_unbounded_channel<int>();
    auto b = make_unbounded_channel<int>();
    // Even if one branch won all 200 rounds, its 200 messages would last, so both channels have
    // something queued at the start of each round.
    for (int i = 0; i < 200; ++i) {
      a.sender.try_send(i);
      b.sender.try_send(i);
    }
    std::array<int, 2> won{};
    for (int round = 0; round < 200; ++round) {
      auto chosen = co_await select(a.receiver.receive(), b.receiver.receive());
      ++won[chosen.index()];
    }
    co_return won;
  }());
  // Only one win each is required, as no even split is promised. A fixed preference would give 200
  // and 0.
  EXPECT_GT(wins[0], 0);
  EXPECT_GT(wins[1], 0);
}

TEST(Select, TheLosingBranchTakesNoMessage) {
  Runtime runtime("kelvra-test-select");
  auto left = run_on(runtime, []() -> awaitable<std::size_t> {
    auto a = make_unbounded_channel<int>();
    auto b = make_unbounded_channel<int>();
    a.sender.try_send(1);
    b.sender.try_send(2);
    auto chosen = co_await select(a.receiver.receive(), b.receiver.receive());
    std::size_t remaining = 0;
    if (a.receiver.try_receive().status == ReceiveStatus::Received) ++remaining;
    if (b.receiver.try_receive().status == ReceiveStatus::Received) ++remaining;
    // Had the loser taken its message too, remaining would be 0 and the sum 1 instead of 2.
    co_return remaining + (chosen.index() < 2 ? 1 : 0);
  }());
  EXPECT_EQ(left, 2u);  // one delivered by select, one still queued
}

TEST(Select, WaitsForTheFirstToFinish) {
  Runtime runtime("kelvra-test-select");
  auto [sender, receiver] = make_channel<std::string>(1);
  std::thread late([sender = std::move(sender)]() mutable { sender.send_blocking("late"); });
  // The branch without a value appears as std::monostate, so the string can only be found at index
  // 1.
  auto chosen = run_on(runtime, [](Receiver<std::string> receiver) -> awaitable<std::variant<std::monostate, std::optional<std::string>>> {
    // Its sender stays alive in this frame, so the receive on it gets neither a message nor a
    // disconnect and cannot win.
    auto never = make_channel<int>(1);
    co_return co_await select(
        [](Receiver<int>& r) -> awaitable<void> { co_await r.receive(); }(never.receiver),
        receiver.receive());
  }(std::move(receiver)));
  late.join();
  ASSERT_EQ(chosen.index(), 1u);
  EXPECT_EQ(std::get<1>(chosen), "late");
}

TEST(Select, ALosingReceiveLeavesTheMessageQueued) {
  Runtime runtime("kelvra-test-select");
  auto left = run_on(runtime, []() -> awaitable<std::optional<int>> {
    auto other = make_channel<int>(1);
    auto contender = other.receiver.receive();
    std::function<void()> ready = [&] { other.sender.try_send(7); };
    EXPECT_EQ(co_await lose_after_wait(contender, ready), 0u);
    // The 7 was queued while the contender was still waiting for it. A receive that took the
    // message before learning that it lost would leave nothing here.
    co_return other.receiver.try_receive().value;
  }());
  EXPECT_EQ(left, 7);
}

TEST(Select, ALosingChangedLeavesTheChangeUnseen) {
  Runtime runtime("kelvra-test-select");
  EXPECT_TRUE(run_on(runtime, []() -> awaitable<bool> {
    auto watch = make_watch<int>(0);
    auto contender = watch.receiver.changed();
    std::function<void()> ready = [&] { watch.sender.send(1); };
    EXPECT_EQ(co_await lose_after_wait(contender, ready), 0u);
    // The new value came in while changed was waiting. It must still count as unseen, or the
    // receiver would miss the update for good.
    co_return watch.receiver.has_changed();
  }()));
}

TEST(Select, ALosingSendDeliversNothing) {
  Runtime runtime("kelvra-test-select");
  auto left = run_on(runtime, []() -> awaitable<ReceiveStatus> {
    auto full = make_channel<int>(1);
    // Fills the only slot so that the send of 2 has to wait. The callback then takes the 1 out, so
    // there is room for the 2 at the very moment its send loses.
    full.sender.try_send(1);
    auto contender = full.sender.send(2);
    std::function<void()> ready = [&] { full.receiver.try_receive(); };
    EXPECT_EQ(co_await lose_after_wait(contender, ready), 0u);
    // Empty shows that the 2 did not slip into the freed slot.
    co_return full.receiver.try_receive().status;
  }());
  EXPECT_EQ(left, ReceiveStatus::Empty);
}

// A task that ends when the test says so: it gives the value it is sent, or -1 if the channel ends
// without one.
awaitable<int> value_when_told(Receiver<int> told) { co_return (co_await told.receive()).value_or(-1); }

TEST(Select, ALosingTaskWaitLeavesTheValueForTheNextWaiter) {
  Runtime runtime("kelvra-test-select");
  auto values = run_on(runtime, []() -> awaitable<std::pair<std::optional<int>, std::optional<int>>> {
    auto executor = co_await boost::asio::this_coro::executor;
    auto waited = make_channel<int>(1);
    auto waited_for = make_channel<int>(1);
    auto task = spawn_task(executor, value_when_told(std::move(waited.receiver)));
    auto task_for = spawn_task(executor, value_when_told(std::move(waited_for.receiver)));

    auto contender = task.wait();
    std::function<void()> ready = [&] { waited.sender.try_send(5); };
    EXPECT_EQ(co_await lose_after_wait(contender, ready), 0u);
    // wait_for gets its own task and its own tie, since a timed wait could lose the value even
    // where the plain one keeps it.
    auto contender_for = task_for.wait_for(deadline);
    std::function<void()> ready_for = [&] { waited_for.sender.try_send(6); };
    EXPECT_EQ(co_await lose_after_wait(contender_for, ready_for), 0u);

    // Both tasks ended while a losing wait was on them. Their values must still be there for these
    // second waits, which expect 5 and 6.
    auto outcome = co_await task.wait();
    auto outcome_for = co_await task_for.wait();
    co_return std::pair{outcome.value, outcome_for.value};
  }());
  EXPECT_EQ(values.first, 5);
  EXPECT_EQ(values.second, 6);
}

// How a losing wait ended, seen from inside its branch.
enum class Ending { NotRun, Completed, Threw };

// Sets ending only when the inner wait returns or throws. A branch that is dropped before it gets
// that far leaves NotRun, which tells an unfinished wait from a clean end.
template <class T>
awaitable<void> observe_wait(Wait<T> wait, Ending& ending) {
  try {
    co_await std::move(wait);
    ending = Ending::Completed;
  } catch (...) {
    // The exception stops here, so it shows up as a recorded ending and not as a failure of select
    // itself.
    ending = Ending::Threw;
  }
}

// A Wait itself: it only records how the inner one ended.
template <class T>
Wait<void> observe(Wait<T> wait, Ending& ending) {
  // The coroutine keeps a reference to ending, so the variable must outlive the returned Wait. In
  // lose it sits in the frame that awaits the select.
  return Wait<void>(observe_wait(std::move(wait), ending));
}

// Loses `contender` to a receive once both wait; `make_ready` (when given)
// readies the contender in the same handler, so that it learns it lost
// after its own wait finished.
template <class T>
awaitable<Ending> lose(Wait<T> contender, std::function<void()> make_ready) {
  Ending ending = Ending::NotRun;
  auto observed = observe(std::move(contender), ending);
  // lose_after_wait calls the function without a check, and calling an empty std::function throws.
  // The stand-by that does nothing leaves the contender parked, so it is cancelled in the middle
  // of its wait.
  std::function<void()> ready = make_ready ? std::move(make_ready) : std::function<void()>([] {});
  EXPECT_EQ(co_await lose_after_wait(observed, ready), 0u);
  // This read relies on select returning only after the losing branch has ended; otherwise ending
  // could still be NotRun.
  co_return ending;
}

// One kind of wait and the way to make it lose. The run function builds what the wait needs inside
// its own coroutine or passes the wait straight to lose.
struct LosingWait {
  const char* name;
  // A plain function pointer, so a row's lambda cannot capture; channels, locks and tasks have to
  // be locals of its coroutine, where they outlive the wait.
  awaitable<Ending> (*run)(bool woken);
  // False for waits that only the clock or a cancellation can end: there is no other side that
  // could ready them as they lose.
  bool can_be_woken = true;
};

const LosingWait losing_waits[] = {
    {"receive",
     [](bool woken) -> awaitable<Ending> {
       auto channel = make_channel<int>(1);
       // With woken false the nullptr becomes an empty std::function, which lose takes to mean
       // that the contender stays parked.
       co_return co_await lose(channel.receiver.receive(),
                               woken ? std::function<void()>([&] { channel.sender.try_send(1); }) : nullptr);
     }},
    {"send",
     [](bool woken) -> awaitable<Ending> {
       auto full = make_channel<int>(1);
       full.sender.try_send(1);
       co_return co_await lose(full.sender.send(2),
                               woken ? std::function<void()>([&] { full.receiver.try_receive(); }) : nullptr);
     }},
    {"changed",
     [](bool woken) -> awaitable<Ending> {
       auto watch = make_watch<int>(0);
       co_return co_await lose(watch.receiver.changed(),
                               woken ? std::function<void()>([&] { watch.sender.send(1); }) : nullptr);
     }},
    {"task wait",
     [](bool woken) -> awaitable<Ending> {
       auto told = make_channel<int>(1);
       auto task = spawn_task(co_await boost::asio::this_coro::executor, value_when_told(std::move(told.receiver)));
       co_return co_await lose(task.wait(), woken ? std::function<void()>([&] { told.sender.try_send(1); }) : nullptr);
     }},
    {"task wait_for",
     [](bool woken) -> awaitable<Ending> {
       auto told = make_channel<int>(1);
       auto task = spawn_task(co_await boost::asio::this_coro::executor, value_when_told(std::move(told.receiver)));
       // The limit lies far beyond the length of the case, so the wait ends by losing and not by
       // timing out.
       co_return co_await lose(task.wait_for(deadline),
                               woken ? std::function<void()>([&] { told.sender.try_send(1); }) : nullptr);
     }},
    {"lock acquire",
     [](bool woken) -> awaitable<Ending> {
       AsyncLock lock;
       auto held = lock.try_acquire();
       // The callback drops the permit, so the lock comes free for the waiting acquire just as
       // that acquire loses.
       co_return co_await lose(lock.acquire(), woken ? std::function<void()>([&] { held = AsyncLock::Permit(); })
                                                     : nullptr);
     }},
    {"sleep_for", [](bool) { return lose(sleep_for(std::chrono::hours(1)), nullptr); }, false},
    {"wait_forever", [](bool) { return lose(wait_forever(), nullptr); }, false},
    {"timer",
     [](bool) -> awaitable<Ending> {
       Timer timer(co_await boost::asio::this_coro::executor);
       co_return co_await lose(timer.wait_until(std::chrono::steady_clock::time_point::max()), nullptr);
     },
     false},
};

TEST(Select, EveryKindOfWaitLosesWithoutAnException) {
  Runtime runtime("kelvra-test-select");
  for (const LosingWait& wait : losing_waits) {
    // Six rows run both ways and the three clock-bound ones only parked, which makes 15 runs.
    for (const bool woken : {false, true}) {
      if (woken && !wait.can_be_woken) continue;
      SCOPED_TRACE(std::string(wait.name) + (woken ? ", woken as it lost" : ", parked"));
      // Completed means that the lost wait returned normally: it neither threw nor was left
      // unfinished.
      EXPECT_EQ(run_on(runtime, wait.run(woken)), Ending::Completed);
    }
  }
}

TEST(Select, AReusedTimerWaitsAgainAfterLosing) {
  Runtime runtime("kelvra-test-select");
  EXPECT_EQ(run_on(runtime, []() -> awaitable<std::size_t> {
              Timer timer(co_await boost::asio::this_coro::executor);
              auto ready = make_channel<int>(1);
              ready.sender.try_send(1);
              // The message is already queued, so the receive wins and the timer, set to the end
              // of the clock, is cancelled.
              auto first = co_await select(ready.receiver.receive(),
                                           timer.wait_until(std::chrono::steady_clock::time_point::max()));
              EXPECT_EQ(first.index(), 0u);
              auto never = make_channel<int>(1);
              // The same timer now gets a time that has already passed. It must win as index 1,
              // which it can do only if the earlier cancellation did not stick to it.
              auto second = co_await select(never.receiver.receive(),
                                            timer.wait_until(std::chrono::steady_clock::now()));
              co_return second.index();
            }()),
            1u);
}

TEST(Select, AnAbortedTaskStaysCancelledAfterSelect) {
  Runtime runtime("kelvra-test-select");
  auto a = make_channel<int>(1);
  auto b = make_channel<int>(1);
  auto started = make_channel<int>(1);
  // The senders of a and b stay with the test, so neither receive ends by a disconnect. Only the
  // abort can move the task on.
  auto task = runtime.spawn(
      [](Receiver<int> a, Receiver<int> b, Sender<int> started) -> awaitable<void> {
        for (;;) {
          started.try_send(1);
          // Swallows what select may throw on the abort, so the loop reaches the pause. The abort
          // must still be in force there, or the task would sleep for an hour.
          try {
            co_await select(a.receive(), b.receive());
          } catch (const boost::system::system_error&) {
          }
          // A retry pause, as a reconnecting loop has: the abort must end it.
          boost::asio::steady_timer pause(co_await boost::asio::this_coro::executor, std::chrono::hours(1));
          co_await pause.async_wait(use_awaitable);
        }
      }(std::move(a.receiver), std::move(b.receiver), std::move(started.sender)));
  // Waits until the task is running, so that the abort reaches it in its loop and not before its
  // first step.
  ASSERT_EQ(started.receiver.receive_for(deadline).status, ReceiveStatus::Received);
  task.abort();
  // The pause is much longer than this limit, so an outcome in time shows that the abort ended it.
  auto outcome = task.join_for(deadline);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, TaskOutcome<void>::Status::Aborted);
}

}  // namespace
}  // namespace kelvra

namespace kelvra {
namespace {

TEST(Select, AbortingTheSelectingTaskEndsEveryBranch) {
  Runtime runtime("kelvra-test-select");
  auto a = make_channel<int>(1);
  auto b = make_channel<int>(1);
  auto task = runtime.spawn([](Receiver<int> a, Receiver<int> b) -> boost::asio::awaitable<std::size_t> {
    auto chosen = co_await select(a.receive(), b.receive());
    co_return chosen.index();
  }(std::move(a.receiver), std::move(b.receiver)));
  // No outcome after 10 ms, as both channels are empty and their senders live. The abort below is
  // then what ends the task.
  EXPECT_FALSE(task.join_for(std::chrono::milliseconds(10)));
  task.abort();
  auto outcome = task.join_for(std::chrono::seconds(30));
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, TaskOutcome<std::size_t>::Status::Aborted);
  // Both receivers went with the task's frame.
  EXPECT_TRUE(a.sender.is_closed());
  // Checked for both channels, since a branch that survived the abort could keep its receiver open
  // while the other one closed.
  EXPECT_TRUE(b.sender.is_closed());
}

}  // namespace
}  // namespace kelvra
