#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <string>
#include <thread>

#include "base/task.h"

namespace kelvra {

// A single-threaded runtime: one io_context run by its own named thread.
// Everything spawned on it runs on that thread, so its coroutines need no
// locks among themselves. post() and spawn() may be called from any thread.
class Runtime {
 public:
  using Executor = boost::asio::io_context::executor_type;

  // Starts the thread at once. `name` is the full "kelvra-..." name.
  explicit Runtime(std::string name);
  // Stops and joins; work not yet run is dropped with the io_context.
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
    return spawn_task<T>(executor(), std::move(task));
  }

  // Ends the loop after the handler that runs now; safe from any thread.
  void stop();
  // Waits for the thread to end; from another thread only.
  void join();

 private:
  std::string name_;
  boost::asio::io_context context_{1};
  boost::asio::executor_work_guard<Executor> work_;
  std::thread thread_;
};

}  // namespace kelvra
