#pragma once

#include <chrono>
#include <thread>

namespace kelvra::testing {

// A bound on a hang, never a measure of time.
inline constexpr std::chrono::seconds generous_deadline{30};

// For tests on plain threads: polls `condition` until it holds or the
// deadline passes; the result of its last look.
template <class Condition>
bool wait_until(Condition condition, std::chrono::milliseconds deadline = generous_deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace kelvra::testing
