#pragma once

#include <chrono>

#include "base/runtime.h"

namespace kelvra::testing {

// Runs `task` on `runtime` and waits for its value on the calling thread.
template <class T>
TaskValue<T> run_on(Runtime& runtime, boost::asio::awaitable<T> task) {
  auto outcome = runtime.spawn(std::move(task)).join_for(std::chrono::seconds(30));
  if (!outcome || outcome->status != TaskOutcome<T>::Status::Completed || !outcome->value) {
    throw std::runtime_error("task did not complete");
  }
  return std::move(*outcome->value);
}

}  // namespace kelvra::testing
