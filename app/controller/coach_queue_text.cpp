#include "app/controller/coach_queue_text.h"

#include <fmt/format.h>

#include "api/runtime_text.h"

namespace kelvra::app::controller {

std::string coach_queue_text(bool connected, bool level_known, std::uint64_t queued_ms, bool english) {
  if (!connected) return api::phrase("翻译待播音频：未连接", english);
  if (!level_known) return api::phrase("翻译待播音频：切换中", english);
  // Whole-number arithmetic, so 1,234 ms reads 1.23 and not a rounded float.
  const std::string seconds = fmt::format("{}.{:02}", queued_ms / 1000, queued_ms % 1000 / 10);
  // The table's row for this Chinese text is the virtual microphone's buffer.
  return english ? "Translation audio queued: " + seconds + " s" : "翻译待播音频：" + seconds + " 秒";
}

}  // namespace kelvra::app::controller
