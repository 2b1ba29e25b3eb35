/*
 * Takes the clock once per reading and fixes the mark from the first one, so later readings on the
 * shared instance count from there.
 */
#include "app/session/start_mark.h"

namespace kelvra::app::session {

std::uint64_t StartMark::elapsed_ms() {
  const auto now = std::chrono::steady_clock::now();
  std::call_once(fixed_, [&] { mark_ = now; });
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now - mark_).count());
}

StartMark& process_start_mark() {
  static StartMark mark;
  return mark;
}

}  // namespace kelvra::app::session
