#include "app/controller/coach_queue_text.h"

#include <fmt/format.h>

namespace kelvra::app {

std::string coach_queue_text(bool connected, bool level_known, std::uint64_t queued_ms, bool english) {
  if (!connected) return english ? "Translation audio queued: disconnected" : "翻译待播音频：未连接";
  if (!level_known) return english ? "Translation audio queued: switching" : "翻译待播音频：切换中";
  // Whole-number arithmetic, so 1,234 ms reads 1.23 and not a rounded float.
  const std::string seconds = fmt::format("{}.{:02}", queued_ms / 1000, queued_ms % 1000 / 10);
  return english ? "Translation audio queued: " + seconds + " s" : "翻译待播音频：" + seconds + " 秒";
}

}  // namespace kelvra::app
