#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace kelvra::app::session {

// The reference instant of the "KELVRA_START" lines: fixed by the first
// reading, which therefore gives 0. Any thread.
class StartMark {
 public:
  // Whole milliseconds since the mark.
  std::uint64_t elapsed_ms();

 private:
  std::once_flag fixed_;
  std::chrono::steady_clock::time_point mark_{};
};

// The process's mark, shared by every start-timing line of a run.
StartMark& process_start_mark();

inline std::uint64_t start_mark_ms() { return process_start_mark().elapsed_ms(); }

}  // namespace kelvra::app::session
