#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "base/build_slowness.h"

namespace kelvra::testing {

// How much longer than on a quiet machine of a plain build a wait of the
// program's may take here: the build's own slowness (twice under
// AddressSanitizer, four times under ThreadSanitizer), and as many times
// again as the machine has more runnable work than cores (the one-minute
// load average over the cores online), at most twice: a starved runner
// reads slow, not hung, but a wait that falls back on a timer many times
// the bound still fails.
inline constexpr double most_load_factor = 2.0;

inline double hang_factor() {
  double load = 0.0;
  std::ifstream("/proc/loadavg") >> load;
  const double cores = static_cast<double>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
  return static_cast<double>(build_slowness) * std::clamp(load / cores, 1.0, most_load_factor);
}

// The bound a test puts on a hang of the program's: its documented bound
// (the README's, or the constant the program waits with) times
// hang_factor(). What the wait took is the case's recorded property
// (record_wait), never asserted tighter.
inline std::chrono::milliseconds hang_bound(std::chrono::milliseconds documented) {
  return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(documented.count() * hang_factor()));
}

// Records the time from `since` to `until` (a time a peer recorded) as the
// running case's property `<name>_ms`, the bound it was held to as
// `<name>_bound_ms`, and the program's own bound in this build
// (`documented` times the build's slowness, what a quiet machine should
// meet) as `<name>_own_bound_ms` (in the XML report: GTEST_OUTPUT=xml:FILE;
// scripts/wait-bounds.sh reads them), and returns it.
inline std::chrono::milliseconds record_wait(const std::string& name, std::chrono::steady_clock::time_point since,
                                             std::chrono::steady_clock::time_point until,
                                             std::chrono::milliseconds bound, std::chrono::milliseconds documented) {
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(until - since);
  ::testing::Test::RecordProperty(name + "_ms", std::to_string(took.count()));
  ::testing::Test::RecordProperty(name + "_bound_ms", std::to_string(bound.count()));
  ::testing::Test::RecordProperty(name + "_own_bound_ms", std::to_string(documented.count() * build_slowness));
  return took;
}

// The same up to now.
inline std::chrono::milliseconds record_wait(const std::string& name, std::chrono::steady_clock::time_point since,
                                             std::chrono::milliseconds bound, std::chrono::milliseconds documented) {
  return record_wait(name, since, std::chrono::steady_clock::now(), bound, documented);
}

}  // namespace kelvra::testing
