/*
 * Gives tests a polling wait and a check, read from Linux's /proc, of whether a process still
 * runs.
 */
#pragma once

#include <fstream>
#include <string>

#include "testing/wait_until.h"

namespace kelvra::app::testing {

using kelvra::testing::wait_until;

// Alive and not yet a zombie.
inline bool process_running(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // The name may itself contain ')', so the last one counts; the state letter stands two
  // characters after it.
  const auto end_of_name = line.rfind(')');
  return end_of_name != std::string::npos && end_of_name + 2 < line.size() && line[end_of_name + 2] != 'Z';
}

}  // namespace kelvra::app::testing
