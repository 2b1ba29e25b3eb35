#include "base/runtime.h"

#include <chrono>

#include "base/check.h"
#include "base/task_teardown.h"
#include "base/thread_name.h"

namespace kelvra {

namespace {

// Aborted tasks end at their next suspension point; this only bounds a task
// that catches the abort and runs its own clean-up.
constexpr auto task_teardown_limit = std::chrono::seconds(10);

}  // namespace

Runtime::Runtime(std::string name)
    : name_(std::move(name)), work_(boost::asio::make_work_guard(context_)) {
  thread_ = std::thread([this] {
    set_current_thread_name(name_);
    context_.run();
  });
}

Runtime::~Runtime() {
  stop();
  join();
  finish_tasks();
}

void Runtime::finish_tasks() {
  // The runtime's thread has ended, so this thread may run the io_context.
  KELVRA_CHECK(detail::finish_live_tasks(context_, *live_tasks_, task_teardown_limit),
               "a task did not end when its runtime was destroyed");
}

void Runtime::stop() {
  // The work guard is not thread-safe; only the first caller resets it.
  if (!stopping_.exchange(true)) work_.reset();
  context_.stop();
}

void Runtime::join() {
  KELVRA_CHECK(std::this_thread::get_id() != thread_.get_id(), "a runtime cannot join itself");
  if (thread_.joinable()) thread_.join();
}

}  // namespace kelvra
