/*
 * Checks that worker jobs run away from the UI thread and hand their outcome back through the
 * dispatcher. The fixture's dispatcher only queues closures, so a typical test starts a job, waits
 * until its closure is pending and then runs it by hand, with the test's own thread as the UI
 * thread. Between those two steps a test can drop the window or change the thread. Refused starts
 * use a thread source that fails, and the count of running jobs is shared by the whole process,
 * not by one test.
 */
#include "app/window/ui_worker.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testing/result_assertions.h"
#include "testing/wait_until.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_dispatcher.h"

namespace kelvra::app::window {
namespace {

using boost::asio::awaitable;
using namespace std::chrono_literals;
using kelvra::testing::wait_until;

struct WorkerFixture : ::testing::Test {
  // Posts are queued only while the dispatcher runs; one test stops it again to play an event loop
  // that has ended.
  WorkerFixture() { dispatcher->start(); }

  // Jobs get a weak handle and the fixture keeps the owning pointer, so window.reset() is enough
  // to make the window go away.
  api::MainWindowWeak weak() const { return api::MainWindowWeak(window); }

  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  std::shared_ptr<kelvra::testing::ManualDispatcher> dispatcher =
      std::make_shared<kelvra::testing::ManualDispatcher>();
};

// Says when the last copy of a result is gone.
struct Tracked {
  std::shared_ptr<int> token = std::make_shared<int>(0);
};

// Suspends the calling coroutine once, so the worker's io_context has to resume it before the task
// can finish.
awaitable<void> pause_briefly() {
  boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, 1ms);
  co_await timer.async_wait(boost::asio::use_awaitable);
}

TEST_F(WorkerFixture, ContinuationGetsTheTaskValueOnTheUiThread) {
  std::thread::id task_thread;
  std::thread::id continuation_thread;
  run_ui_worker(
      dispatcher, weak(),
      [&task_thread]() -> awaitable<Result<std::string>> {
        task_thread = std::this_thread::get_id();
        co_await pause_briefly();
        co_return std::string("余额 12.00");
      },
      [&continuation_thread](api::MainWindow& window, Result<std::string> result) {
        continuation_thread = std::this_thread::get_id();
        window.set_notice_text(value_of(result));
      });
  // The task writes task_thread before its result is posted, so the test reads it only after the
  // closure is seen in the queue.
  ASSERT_TRUE(wait_until([&] { return dispatcher->pending() == 1; }));
  EXPECT_EQ(dispatcher->run_pending(), 1u);
  EXPECT_EQ(window->state().notice_text, "余额 12.00");
  EXPECT_EQ(continuation_thread, std::this_thread::get_id());
  EXPECT_NE(task_thread, std::this_thread::get_id());
}

TEST_F(WorkerFixture, FailureReachesTheContinuationUnchanged) {
  const Error expected = make_error(ErrorKind::Refused, "账户校验失败，请重试", "status 401");
  std::optional<Error> seen;
  // A task that returns a failed Result has completed normally, so its own error is posted. The
  // generic "worker task failed" replaces it only when an exception escapes or the task never
  // finishes.
  run_ui_worker(
      dispatcher, weak(), [expected]() -> awaitable<Result<int>> { co_return fail(expected); },
      [&seen](api::MainWindow&, Result<int> result) { seen = error_of(result); });
  ASSERT_TRUE(wait_until([&] { return dispatcher->pending() == 1; }));
  dispatcher->run_pending();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(*seen, expected);
}

TEST_F(WorkerFixture, NothingIsAppliedOnceTheWindowIsGone) {
  Tracked tracked;
  // Taken before the move below; it watches the token without being an owner itself.
  std::weak_ptr<int> result_alive = tracked.token;
  bool applied = false;
  run_ui_worker(
      dispatcher, weak(), [tracked = std::move(tracked)]() -> awaitable<Result<Tracked>> { co_return tracked; },
      [&applied](api::MainWindow&, Result<Tracked>) { applied = true; });
  ASSERT_TRUE(wait_until([&] { return dispatcher->pending() == 1; }));
  // The closure is already queued here, so it has to notice the missing window itself, when its
  // weak handle fails to upgrade.
  window.reset();
  dispatcher->run_pending();
  EXPECT_FALSE(applied);
  // AsyncJob destroys its task before posting, so the queued closure held the last copy. If the
  // task outlived the post, the worker could still own the token at this point.
  EXPECT_TRUE(result_alive.expired());
}

TEST_F(WorkerFixture, NothingIsAppliedOnAnotherThread) {
  bool applied = false;
  run_ui_worker(
      dispatcher, weak(), []() -> awaitable<Result<int>> { co_return 1; },
      [&applied](api::MainWindow&, Result<int>) { applied = true; });
  ASSERT_TRUE(wait_until([&] { return dispatcher->pending() == 1; }));
  // The closure leaves the queue but the continuation is skipped, not kept for a later run on the
  // right thread. The join makes it sound to read `applied` afterwards.
  std::thread([&] { dispatcher->run_pending(); }).join();
  EXPECT_EQ(dispatcher->pending(), 0u);
  EXPECT_FALSE(applied);
}

TEST_F(WorkerFixture, ResultIsDroppedWhenTheEventLoopHasEnded) {
  dispatcher->stop();
  Tracked tracked;
  std::weak_ptr<int> result_alive = tracked.token;
  bool applied = false;
  run_ui_worker(
      dispatcher, weak(), [tracked = std::move(tracked)]() -> awaitable<Result<Tracked>> { co_return tracked; },
      [&applied](api::MainWindow&, Result<Tracked>) { applied = true; });
  // Nothing becomes pending in this test, so the end of the job is seen by the token expiring.
  ASSERT_TRUE(wait_until([&] { return result_alive.expired(); }));
  // Starting again shows that the result was dropped at the post and not held back for later.
  dispatcher->start();
  EXPECT_EQ(dispatcher->run_pending(), 0u);
  EXPECT_FALSE(applied);
}

TEST_F(WorkerFixture, TwoJobsAreBothApplied) {
  std::vector<int> applied;
  for (int job = 1; job <= 2; ++job) {
    run_ui_worker(
        dispatcher, weak(), [job]() -> awaitable<Result<int>> { co_return job; },
        [&applied](api::MainWindow&, Result<int> result) { applied.push_back(value_of(result)); });
  }
  ASSERT_TRUE(wait_until([&] { return dispatcher->pending() == 2; }));
  dispatcher->run_pending();
  // Each job has its own thread, so the closures may be queued as 2, 1; sorting accepts either
  // order.
  std::sort(applied.begin(), applied.end());
  EXPECT_EQ(applied, (std::vector<int>{1, 2}));
}

TEST_F(WorkerFixture, WorkTheTaskLeftSpawnedEndsBeforeTheContinuation) {
  // The destructor runs when the coroutine frame holding the guard is destroyed, even if that
  // coroutine is still suspended.
  struct Guard {
    std::shared_ptr<std::atomic<bool>> ended;
    ~Guard() { ended->store(true); }
  };
  auto ended = std::make_shared<std::atomic<bool>>(false);
  bool ended_when_applied = false;
  run_ui_worker(
      dispatcher, weak(),
      [ended]() -> awaitable<Result<int>> {
        auto executor = co_await boost::asio::this_coro::executor;
        // The flag is passed as a parameter, which the coroutine frame keeps. A capture would live
        // in the temporary lambda, which is gone before the coroutine resumes from its timer.
        boost::asio::co_spawn(
            executor,
            [](std::shared_ptr<std::atomic<bool>> flag) -> awaitable<void> {
              Guard guard{std::move(flag)};
              // One hour is far beyond the test's length, so only destroying the io_context can
              // end this coroutine.
              boost::asio::steady_timer forever(co_await boost::asio::this_coro::executor, 1h);
              co_await forever.async_wait(boost::asio::use_awaitable);
            }(ended),
            boost::asio::detached);
        // Gives the spawned coroutine its turn: it must have created the guard and be waiting on
        // its timer when the task returns.
        co_await pause_briefly();
        co_return 7;
      },
      [&](api::MainWindow&, Result<int>) { ended_when_applied = ended->load(); });
  ASSERT_TRUE(wait_until([&] { return dispatcher->pending() == 1; }));
  dispatcher->run_pending();
  EXPECT_TRUE(ended_when_applied);
}

// Plays a system that is out of threads. The body is never called, so start_worker_job has to
// abandon the job.
class RefusingThreads final : public WorkerThreads {
 public:
  Status start_detached(std::function<void()>) override {
    return fail(ErrorKind::Io, "failed to spawn thread: Resource temporarily unavailable");
  }
};

TEST_F(WorkerFixture, RefusedThreadPostsTheFailureSoBusyFlagsClear) {
  window->set_node_check_running(true);
  bool task_ran = false;
  RefusingThreads threads;
  start_worker_job(make_ui_worker_job(
                       dispatcher, weak(),
                       [&task_ran]() -> awaitable<Result<int>> {
                         task_ran = true;
                         co_return 1;
                       },
                       [](api::MainWindow& window, Result<int> result) {
                         window.set_node_check_running(false);
                         window.set_notice_text(error_of(result).user_text);
                       }),
                   threads);
  // No wait is needed: a refused job posts its failure from the calling thread before
  // start_worker_job returns.
  EXPECT_EQ(dispatcher->run_pending(), 1u);
  EXPECT_FALSE(task_ran);
  EXPECT_FALSE(window->state().node_check_running);
  EXPECT_EQ(window->state().notice_text, "failed to spawn thread: Resource temporarily unavailable");
}

TEST_F(WorkerFixture, BlockingWorkerPostsItsOutcome) {
  std::optional<int> seen;
  run_blocking_ui_worker(
      dispatcher, weak(), []() -> Result<int> { return 3010; },
      [&seen](api::MainWindow&, Result<int> outcome) { seen = value_of(outcome); });
  ASSERT_TRUE(wait_until([&] { return dispatcher->pending() == 1; }));
  dispatcher->run_pending();
  EXPECT_EQ(seen, 3010);

  // The same kind of job with a refused thread: the operation is never called, so the continuation
  // gets the Io error and not the value 0.
  RefusingThreads threads;
  std::optional<Error> refused;
  start_worker_job(make_blocking_ui_worker_job(
                       dispatcher, weak(), []() -> Result<int> { return 0; },
                       [&refused](api::MainWindow&, Result<int> outcome) { refused = error_of(outcome); }),
                   threads);
  dispatcher->run_pending();
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->kind, ErrorKind::Io);
}

TEST_F(WorkerFixture, DetachedWorkerRunsItsOperation) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  // This kind of job posts nothing, so the flag is the only sign that it ran. The worker shares
  // ownership of the flag.
  run_detached_worker([done] { done->store(true); });
  EXPECT_TRUE(wait_until([&] { return done->load(); }));
  EXPECT_EQ(dispatcher->pending(), 0u);
}

// What a task refers to may go once the wait says every job has ended:
// its captures are gone by then, also for a refused start.
TEST_F(WorkerFixture, WaitingForJobsOutlastsTheirCaptures) {
  // `held` counts the owners: the test, the spinning worker and, briefly, the refused job, whose
  // capture goes when start_worker_job returns.
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto held = std::make_shared<int>(0);
  run_detached_worker([release, held] {
    while (!release->load()) std::this_thread::yield();
  });
  RefusingThreads threads;
  start_worker_job(make_blocking_ui_worker_job(
                       dispatcher, weak(), [held]() -> Result<int> { return 0; },
                       [](api::MainWindow&, Result<int>) {}),
                   threads);
  // The refused job has already left the count, but the spinning one has not, so this wait runs
  // out.
  EXPECT_FALSE(wait_for_worker_jobs(10ms));
  release->store(true);
  ASSERT_TRUE(wait_for_worker_jobs(20s));
  // A job is destroyed before the count goes down, so once the wait succeeds only the test's own
  // pointer is left.
  EXPECT_EQ(held.use_count(), 1);
}

TEST(WorkerRuntime, EscapedExceptionBecomesAGenericFailure) {
  // The unreachable co_return makes the lambda a coroutine, so the exception is thrown while the
  // io_context runs it and not by the call that creates it.
  Status ran = detail::run_on_own_runtime([]() -> awaitable<void> {
    throw std::runtime_error("Authorization: Bearer secret");
    co_return;
  });
  ASSERT_FALSE(ran.ok());
  EXPECT_EQ(ran.error().kind, ErrorKind::Internal);
  // The exception's text is redacted before it becomes the error's detail.
  EXPECT_EQ(ran.error().detail.find("secret"), std::string::npos);
}

}  // namespace
}  // namespace kelvra::app::window
