#pragma once

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/system/system_error.hpp>

#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "base/live_tasks.h"
#include "base/log.h"
#include "base/redact.h"
#include "base/wait_list.h"

namespace kelvra {

// A task's result type: void tasks yield std::monostate.
template <class T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct TaskOutcome {
  enum class Status { Completed, Aborted, Failed };
  Status status = Status::Completed;
  std::optional<TaskValue<T>> value;  // Completed only
  std::string failure;                // Failed only: what escaped the task, redacted
};

namespace detail {

template <class T>
struct TaskState {
  std::mutex mutex;
  std::optional<TaskOutcome<T>> outcome;
  WaitList waits;
  // Touched only on the task's executor.
  boost::asio::cancellation_signal cancel;

  void finish(TaskOutcome<T> result) {
    std::lock_guard lock(mutex);
    outcome = std::move(result);
    waits.notify_all();
  }
};

inline bool is_abort(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const boost::system::system_error& failure) {
    return failure.code() == boost::asio::error::operation_aborted;
  } catch (...) {
  }
  return false;
}

inline std::string describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
  }
  return "unknown exception";
}

// The task's value in a type Asio can default-construct on its exception
// path, so that results and move-only values can be carried.
template <class T>
boost::asio::awaitable<std::optional<TaskValue<T>>> run_to_value(boost::asio::awaitable<T> task) {
  if constexpr (std::is_void_v<T>) {
    co_await std::move(task);
    co_return std::monostate{};
  } else {
    co_return co_await std::move(task);
  }
}

}  // namespace detail

// The handle of a spawned coroutine: abort it, ask whether it finished, wait
// for its outcome (with or without a deadline). Thread-safe. Dropping the
// handle leaves the task running.
template <class T>
class TaskHandle {
 public:
  using Executor = boost::asio::any_io_executor;

  TaskHandle(Executor executor, std::shared_ptr<detail::TaskState<T>> state)
      : executor_(std::move(executor)), state_(std::move(state)) {}

  // Requests terminal cancellation; the task ends at its next suspension
  // point, releasing what its frame holds, and finishes as Aborted. Does
  // nothing once the task has finished, also after its runtime has gone.
  void abort() {
    if (is_finished()) return;
    boost::asio::post(executor_, [state = state_] {
      state->cancel.emit(boost::asio::cancellation_type::terminal);
    });
  }

  bool is_finished() const {
    std::lock_guard lock(state_->mutex);
    return state_->outcome.has_value();
  }

  // A cancelled wait leaves the value for the next waiter: as a select's
  // loser it ends with an Aborted outcome that carries nothing, an aborted
  // caller with operation_aborted. The same holds for wait_for, whose loser
  // ends with nothing.
  Wait<TaskOutcome<T>> wait() { return Wait<TaskOutcome<T>>(wait_for_outcome()); }

  // Nothing when `timeout` passes first; the task keeps running.
  Wait<std::optional<TaskOutcome<T>>> wait_for(std::chrono::nanoseconds timeout) {
    return Wait<std::optional<TaskOutcome<T>>>(wait_for_outcome_until(std::chrono::steady_clock::now() + timeout));
  }

  // For plain threads.
  std::optional<TaskOutcome<T>> join_for(std::chrono::nanoseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(state_->mutex);
    while (!state_->outcome) {
      if (!state_->waits.wait_until(lock, deadline)) break;
    }
    if (!state_->outcome) return std::nullopt;
    return take();
  }

 private:
  boost::asio::awaitable<TaskOutcome<T>> wait_for_outcome() {
    auto cancellation = co_await boost::asio::this_coro::cancellation_state;
    // Destroyed with its io_context, the frame may outlive `this`; its wait
    // list lives on in the state.
    const auto kept_state = state_;
    std::unique_lock lock(state_->mutex);
    while (!state_->outcome) {
      if (wait_is_cancelled(cancellation)) co_return lost();
      co_await state_->waits.async_wait(lock);
    }
    if (wait_is_cancelled(cancellation)) co_return lost();
    co_return take();
  }

  boost::asio::awaitable<std::optional<TaskOutcome<T>>> wait_for_outcome_until(
      std::chrono::steady_clock::time_point deadline) {
    auto cancellation = co_await boost::asio::this_coro::cancellation_state;
    // Destroyed with its io_context, the frame may outlive `this`; its wait
    // list lives on in the state.
    const auto kept_state = state_;
    std::unique_lock lock(state_->mutex);
    while (!state_->outcome) {
      if (wait_is_cancelled(cancellation)) co_return std::nullopt;
      const bool woken = co_await state_->waits.async_wait(lock, deadline);
      if (!woken) break;
    }
    if (wait_is_cancelled(cancellation)) co_return std::nullopt;
    if (!state_->outcome) co_return std::nullopt;
    co_return take();
  }

  static TaskOutcome<T> lost() { return {TaskOutcome<T>::Status::Aborted, std::nullopt, {}}; }

  // The value moves to the first waiter; later waiters see the status only.
  TaskOutcome<T> take() {
    TaskOutcome<T>& outcome = *state_->outcome;
    TaskOutcome<T> result{outcome.status, std::move(outcome.value), outcome.failure};
    outcome.value.reset();
    return result;
  }

  Executor executor_;
  std::shared_ptr<detail::TaskState<T>> state_;
};

// Starts `task` on `executor` with a cancellation slot the handle controls.
// An exception other than cancellation that escapes the task is a bug: it is
// logged and the task finishes as Failed. With `live`, the task is listed
// there until it finishes.
template <class T>
TaskHandle<T> spawn_task(boost::asio::any_io_executor executor, boost::asio::awaitable<T> task,
                         std::shared_ptr<detail::LiveTasks> live = nullptr) {
  auto state = std::make_shared<detail::TaskState<T>>();
  // Listed before it can start, so that it cannot finish unlisted.
  const detail::LiveTasks::Id id =
      live ? live->add(std::shared_ptr<boost::asio::cancellation_signal>(state, &state->cancel)) : 0;
  auto finished = [state, live = std::move(live), id](std::exception_ptr error,
                                                      std::optional<TaskValue<T>> value) {
    using Status = typename TaskOutcome<T>::Status;
    if (!error) {
      state->finish({Status::Completed, std::move(value), {}});
    } else if (detail::is_abort(error)) {
      state->finish({Status::Aborted, std::nullopt, {}});
    } else {
      auto text = redact_secrets(detail::describe(error));
      log::failure("KELVRA_TASK failed: {}", text);
      state->finish({Status::Failed, std::nullopt, std::move(text)});
    }
    if (live) live->remove(id);
  };
  boost::asio::co_spawn(executor, detail::run_to_value(std::move(task)),
                        boost::asio::bind_cancellation_slot(state->cancel.slot(), std::move(finished)));
  return TaskHandle<T>(std::move(executor), std::move(state));
}

}  // namespace kelvra
