/*
 * Gives the device tests a polling wait with a 30-second deadline, and a shortcut that picks a log
 * capture's error-stream lines by prefix.
 */
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"

namespace kelvra::audio_routing::testing {

// Polls `condition` until it holds; false after a generous deadline.
template <class Condition>
bool wait_until(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    // The condition is tested before the clock, so one that already holds succeeds without a
    // sleep.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline std::vector<std::string> lines(const log::Capture& capture, std::string_view prefix) {
  return capture.matching(log::Stream::Err, prefix);
}

}  // namespace kelvra::audio_routing::testing
