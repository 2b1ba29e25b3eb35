#pragma once

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "api/main_window_weak.h"
#include "api/ui_dispatcher.h"
#include "base/result.h"

// Slow work started from the UI (account requests, node probes, driver
// installation, waiting for a child process) runs on a short-lived worker
// thread and reports back once, as a closure posted to the UI thread.
//
// A job is three things, all moved into the worker when it starts: the
// window's weak handle, the task and the continuation. There is no way to
// cancel a started job, to wait for it or to ask whether it still runs;
// callers keep their own busy flags, which the continuation clears.
//
// The continuation runs on the UI thread with the window, and only while
// the window exists; when the event loop is not running, or the window is
// gone, the result and the continuation are dropped without any effect.
// Jobs run in parallel; no order between their continuations is promised.
namespace kelvra::app::window {

namespace detail {

// One job's thread body, type-erased so that starting threads stays in one
// translation unit.
class WorkerJob {
 public:
  virtual ~WorkerJob() = default;
  // On the worker thread: the whole job, post included.
  virtual void run() = 0;
  // On the caller's thread, when no thread could be made for the job: posts
  // the continuation with `failure`, so busy flags clear as usual.
  virtual void abandon(Error failure) = 0;
};

// Runs `make()` on a new single-threaded io_context on the calling thread
// until it completes, then destroys the io_context, and with it whatever
// the coroutine left spawned on it. Fails with the display text when the
// io_context cannot be built (the coroutine is not made), or with a generic
// failure when an exception escapes the coroutine (a bug, logged).
Status run_on_own_runtime(const std::function<boost::asio::awaitable<void>()>& make);

// GCC 12 warns that this frame's fields use types without linkage whenever
// a task or its value is declared in an anonymous namespace (as handlers
// are); the frame never leaves this translation unit's instantiation, so
// the warning says nothing here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsubobject-linkage"
#endif
template <class Task, class Value>
boost::asio::awaitable<void> store_task_result(Task& task, std::optional<Value>& result) {
  result.emplace(co_await task());
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Posts the result and the continuation; on the UI thread the continuation
// runs with the window when the handle still upgrades there.
template <class Value, class Continuation>
void post_job_result(api::UiDispatcher& dispatcher, api::MainWindowWeak window, Continuation continuation,
                     Value result) {
  struct Payload {
    api::MainWindowWeak window;
    Continuation continuation;
    Value result;
  };
  // A closure the dispatcher may copy, over a payload that may be move-only.
  auto payload = std::make_shared<Payload>(Payload{std::move(window), std::move(continuation), std::move(result)});
  dispatcher.post([payload = std::move(payload)] {
    auto strong = payload->window.upgrade();
    if (!strong) return;
    payload->continuation(*strong, std::move(payload->result));
  });
}

template <class Value, class Continuation>
class PostingJob : public WorkerJob {
 public:
  PostingJob(std::shared_ptr<api::UiDispatcher> dispatcher, api::MainWindowWeak window, Continuation continuation)
      : dispatcher_(std::move(dispatcher)), window_(std::move(window)), continuation_(std::move(continuation)) {}

  void abandon(Error failure) override { post(Value(Failure<Error>{std::move(failure)})); }

 protected:
  void post(Value result) {
    post_job_result(*dispatcher_, std::move(window_), std::move(continuation_), std::move(result));
  }

 private:
  std::shared_ptr<api::UiDispatcher> dispatcher_;
  api::MainWindowWeak window_;
  Continuation continuation_;
};

template <class Task>
using TaskResult = typename std::invoke_result_t<Task&>::value_type;

template <class Task, class Continuation>
class AsyncJob final : public PostingJob<TaskResult<Task>, Continuation> {
 public:
  using Value = TaskResult<Task>;

  AsyncJob(std::shared_ptr<api::UiDispatcher> dispatcher, api::MainWindowWeak window, Task task,
           Continuation continuation)
      : PostingJob<Value, Continuation>(std::move(dispatcher), std::move(window), std::move(continuation)),
        task_(std::move(task)) {}

  void run() override {
    std::optional<Value> result;
    Status ran = run_on_own_runtime([&] { return store_task_result(*task_, result); });
    // The task's captured state goes before the post: nothing of the worker
    // but the posted closure outlives it.
    task_.reset();
    if (!ran) {
      this->post(Value(Failure<Error>{std::move(ran.error())}));
      return;
    }
    this->post(std::move(*result));
  }

 private:
  std::optional<Task> task_;
};

template <class Operation, class Continuation>
class BlockingJob final : public PostingJob<std::invoke_result_t<Operation&>, Continuation> {
 public:
  using Value = std::invoke_result_t<Operation&>;

  BlockingJob(std::shared_ptr<api::UiDispatcher> dispatcher, api::MainWindowWeak window, Operation operation,
              Continuation continuation)
      : PostingJob<Value, Continuation>(std::move(dispatcher), std::move(window), std::move(continuation)),
        operation_(std::move(operation)) {}

  void run() override {
    Value result = (*operation_)();
    operation_.reset();
    this->post(std::move(result));
  }

 private:
  std::optional<Operation> operation_;
};

template <class Operation>
class SilentJob final : public WorkerJob {
 public:
  explicit SilentJob(Operation operation) : operation_(std::move(operation)) {}
  void run() override { operation_(); }
  void abandon(Error) override {}

 private:
  Operation operation_;
};

template <class T>
inline constexpr bool is_result = false;
template <class T, class E>
inline constexpr bool is_result<Result<T, E>> = std::is_same_v<E, Error>;

}  // namespace detail

// Starts threads for worker jobs; tests put in one that refuses.
class WorkerThreads {
 public:
  virtual ~WorkerThreads() = default;
  // Runs `body` on a new unnamed, detached thread with the default stack
  // size, or fails with the system's text.
  virtual Status start_detached(std::function<void()> body) = 0;

  static WorkerThreads& system();
};

// Starts the job's thread; when none can be made, the job's continuation
// is posted with the failure ("failed to spawn thread: " and the system's
// text) from the calling thread.
void start_worker_job(std::unique_ptr<detail::WorkerJob> job, WorkerThreads& threads = WorkerThreads::system());

// Waits until every worker job started so far, in the whole process, has
// ended (its task, captures and continuation destroyed or posted), at most
// `limit`; true when none runs any more. Jobs are detached, so whoever owns
// what their tasks refer to (the program at its end, a test fixture) waits
// here before letting it go.
bool wait_for_worker_jobs(std::chrono::milliseconds limit);

// The job of run_ui_worker, not yet started.
template <class Task, class Continuation>
std::unique_ptr<detail::WorkerJob> make_ui_worker_job(std::shared_ptr<api::UiDispatcher> dispatcher,
                                                      api::MainWindowWeak window, Task task,
                                                      Continuation continuation) {
  static_assert(detail::is_result<detail::TaskResult<Task>>, "a worker task yields a kelvra::Result");
  return std::make_unique<detail::AsyncJob<Task, Continuation>>(std::move(dispatcher), std::move(window),
                                                                std::move(task), std::move(continuation));
}

// Runs one asynchronous task on a new thread with its own single-threaded
// io_context, then posts the continuation. UI thread; returns at once.
//
// `task` is a callable `() -> boost::asio::awaitable<Result<T>>`, called
// once on the worker thread; its captures are its state (they live until the
// task and whatever it spawned have ended). It may await timers and network
// I/O on the worker's io_context; time limits are its own. Work it leaves
// spawned is dropped with the io_context before the post.
//
// `continuation` is a callable `(api::MainWindow&, Result<T>)`, run once on
// the UI thread. A failure reaches it unchanged; the routine adds no
// logging, retries or timing of its own. When the io_context cannot be
// built, the task is dropped unrun and the continuation receives the
// io_context's error text.
template <class Task, class Continuation>
void run_ui_worker(std::shared_ptr<api::UiDispatcher> dispatcher, api::MainWindowWeak window, Task task,
                   Continuation continuation) {
  start_worker_job(make_ui_worker_job(std::move(dispatcher), std::move(window), std::move(task),
                                      std::move(continuation)));
}

// The job of run_blocking_ui_worker, not yet started.
template <class Operation, class Continuation>
std::unique_ptr<detail::WorkerJob> make_blocking_ui_worker_job(std::shared_ptr<api::UiDispatcher> dispatcher,
                                                               api::MainWindowWeak window, Operation operation,
                                                               Continuation continuation) {
  static_assert(detail::is_result<std::invoke_result_t<Operation&>>, "a blocking worker yields a kelvra::Result");
  return std::make_unique<detail::BlockingJob<Operation, Continuation>>(
      std::move(dispatcher), std::move(window), std::move(operation), std::move(continuation));
}

// The same contract for a blocking operation (driver installation, device
// configuration): `operation` is `() -> Result<T>`, run on a new unnamed
// detached thread without an io_context; `continuation` as above.
template <class Operation, class Continuation>
void run_blocking_ui_worker(std::shared_ptr<api::UiDispatcher> dispatcher, api::MainWindowWeak window,
                            Operation operation, Continuation continuation) {
  start_worker_job(make_blocking_ui_worker_job(std::move(dispatcher), std::move(window), std::move(operation),
                                               std::move(continuation)));
}

// A blocking operation that reports nothing back (waiting for a child
// process and releasing it). When no thread can be made, the operation is
// dropped unrun.
template <class Operation>
void run_detached_worker(Operation operation) {
  start_worker_job(std::make_unique<detail::SilentJob<Operation>>(std::move(operation)));
}

}  // namespace kelvra::app::window
