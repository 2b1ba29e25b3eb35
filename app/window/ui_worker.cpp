#include "app/window/ui_worker.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "base/log.h"
#include "base/redact.h"
#include "base/task.h"

namespace kelvra::app::window {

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

// The jobs started and not yet ended. Never destroyed: a job may still end
// while static objects are torn down at exit.
struct RunningJobs {
  std::mutex mutex;
  std::condition_variable ended;
  std::size_t count = 0;
};

RunningJobs& running_jobs() {
  static auto* jobs = new RunningJobs;
  return *jobs;
}

void count_job_start() {
  RunningJobs& jobs = running_jobs();
  std::lock_guard lock(jobs.mutex);
  ++jobs.count;
}

void count_job_end() {
  RunningJobs& jobs = running_jobs();
  std::lock_guard lock(jobs.mutex);
  if (--jobs.count == 0) jobs.ended.notify_all();
}

}  // namespace

WorkerThreads& WorkerThreads::system() {
  static SystemWorkerThreads threads;
  return threads;
}

void start_worker_job(std::unique_ptr<detail::WorkerJob> job, WorkerThreads& threads) {
  detail::WorkerJob* started = job.get();
  count_job_start();
  // The thread owns the job once it runs; until the start has succeeded
  // the job stays here, so a refused start can still report.
  Status spawned = threads.start_detached([started] {
    {
      std::unique_ptr<detail::WorkerJob> owned(started);
      owned->run();
    }
    count_job_end();
  });
  if (spawned) {
    (void)job.release();
    return;
  }
  count_job_end();
  job->abandon(std::move(spawned.error()));
}

bool wait_for_worker_jobs(std::chrono::milliseconds limit) {
  RunningJobs& jobs = running_jobs();
  std::unique_lock lock(jobs.mutex);
  return jobs.ended.wait_for(lock, limit, [&jobs] { return jobs.count == 0; });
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

}  // namespace kelvra::app::window
