#pragma once

#include <chrono>
#include <thread>

namespace kelvra::testing {

// For tests on plain threads: polls `condition` until it holds; false after
// a generous deadline. Never a measure of time, only a bound on a hang.
template <class Condition>
bool wait_until(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace kelvra::testing
