/*
 * Starts jobs on detached threads and gives a coroutine an event loop of its own to run on.
 * Starting a job either passes its ownership to the new thread or abandons it with the error of
 * the refused start. A coroutine runs on the calling thread, and an exception that leaves it comes
 * back as a failed Status.
 */
#include "app/workers/ui_worker.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <exception>
#include <thread>

#include "base/log.h"
#include "base/redact.h"
#include "base/task.h"

namespace kelvra::app {

namespace {

class SystemWorkerThreads final : public WorkerThreads {
 public:
  Status start_detached(std::function<void()> body) override {
    try {
      std::thread(std::move(body)).detach();
      return {};
    } catch (const std::exception& failure) {
      return fail(ErrorKind::Io, fmt::format("failed to spawn thread: {}", failure.what()));
    }
  }
};

}  // namespace

WorkerThreads& WorkerThreads::system() {
  static SystemWorkerThreads threads;
  return threads;
}

void start_worker_job(std::unique_ptr<detail::WorkerJob> job, WorkerThreads& threads) {
  // The thread body is a std::function, which must be copyable, so it captures a raw pointer
  // instead of the unique_ptr.
  detail::WorkerJob* started = job.get();
  // The thread owns the job once it runs; until the start has succeeded
  // the job stays here, so a refused start can still report.
  Status spawned = threads.start_detached([started] {
    std::unique_ptr<detail::WorkerJob> owned(started);
    owned->run();
  });
  // release() only lets go of the pointer and does not touch the job, which the thread may already
  // have run and deleted.
  if (spawned) {
    (void)job.release();
    return;
  }
  job->abandon(std::move(spawned.error()));
}

namespace detail {

Status run_on_own_runtime(const std::function<boost::asio::awaitable<void>()>& make) {
  std::optional<boost::asio::io_context> runtime;
  try {
    runtime.emplace(1);
  } catch (const std::exception& failure) {
    return fail(ErrorKind::Io, failure.what());
  }
  bool finished = false;
  std::exception_ptr escaped;
  // The handler runs inside run() below, so the locals it captures by reference are still alive.
  // Its stop() makes run() return even when other work is left on the context.
  boost::asio::co_spawn(*runtime, make(), [&](std::exception_ptr error) {
    finished = true;
    escaped = error;
    runtime->stop();
  });
  try {
    runtime->run();
  } catch (...) {
    escaped = std::current_exception();
  }
  // Dropping the io_context destroys whatever the task left suspended on it.
  runtime.reset();
  if (escaped) {
    // Redacted once, before the text goes into both the log and the returned error.
    const std::string text = redact_secrets(kelvra::detail::describe(escaped));
    log::failure("KELVRA_TASK failed: {}", text);
    return fail(ErrorKind::Internal, "worker task failed", text);
  }
  if (!finished) {
    return fail(ErrorKind::Internal, "worker task failed", "the task waited on nothing that could wake it");
  }
  return {};
}

}  // namespace detail

}  // namespace kelvra::app
