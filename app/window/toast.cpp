#include "app/window/toast.h"

namespace kelvra::app::window {

void Toast::show(std::string text) {
  auto window = window_.upgrade();
  if (!window) return;
  window->set_toast_text(text);
  // A later toast restarts the wait, so it stays its full time.
  clear_ = timers_.start_single_shot(toast_time, [window_handle = window_] {
    if (auto shown = window_handle.upgrade()) shown->set_toast_text("");
  });
}

}  // namespace kelvra::app::window
