#include "app/session/start_mark.h"

namespace kelvra::app {

std::uint64_t start_mark_ms() {
  static const auto mark = std::chrono::steady_clock::now();
  const auto elapsed = std::chrono::steady_clock::now() - mark;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace kelvra::app
