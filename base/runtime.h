#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "base/live_tasks.h"
#include "base/task.h"

namespace kelvra {

// A single-threaded runtime: one io_context run by its own named thread.
// Everything spawned on it runs on that thread, so its coroutines need no
// locks among themselves. post() and spawn() may be called from any thread
// while the runtime lives.
class Runtime {
 public:
  using Executor = boost::asio::io_context::executor_type;

  // Starts the thread at once. `name` is the full "kelvra-..." name.
  explicit Runtime(std::string name);
  // Stops and joins the thread, then aborts every task spawned with spawn()
  // and runs them to their end on the calling thread, so that no task's frame
  // outlives what it refers to. A task that has not ended 10 s after its
  // abort is a broken invariant. Work posted or co_spawned directly is
  // dropped with the io_context. Never from the runtime's own thread.
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Executor executor() { return context_.get_executor(); }
  const std::string& name() const { return name_; }

  template <class Function>
  void post(Function&& function) {
    boost::asio::post(context_, std::forward<Function>(function));
  }

  template <class T>
  TaskHandle<T> spawn(boost::asio::awaitable<T> task) {
    return spawn_task<T>(executor(), std::move(task), live_tasks_);
  }

  // Ends the loop after the handler that runs now; safe from any thread, also
  // from several at once.
  void stop();
  // Waits for the thread to end; from one other thread only.
  void join();

 private:
  void finish_tasks();

  std::string name_;
  std::shared_ptr<detail::LiveTasks> live_tasks_ = std::make_shared<detail::LiveTasks>();
  boost::asio::io_context context_{1};
  boost::asio::executor_work_guard<Executor> work_;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

}  // namespace kelvra
