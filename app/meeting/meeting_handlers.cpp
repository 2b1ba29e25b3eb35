/*
 * Connects the window's callbacks to the meeting's start, stop and direction functions. Each
 * callback shares ownership of its context but holds the window only weakly, so it does not keep
 * the window alive.
 */
#include "app/meeting/meeting_handlers.h"

#include <utility>

namespace kelvra::app::meeting {

void install_meeting_handlers(api::MainWindow& window, const api::MainWindowWeak& weak,
                              std::shared_ptr<const MeetingStartContext> start) {
  window.on_start_meeting_session([weak, start] { begin_meeting_session(weak, *start); });
  window.on_stop_translation([weak, start] { on_stop_control(weak, start->session); });
  // cancel_wait needs the window itself, so the press does nothing once the window is gone.
  window.on_cancel_pending_start([weak, start] {
    if (auto shown = weak.upgrade()) start->session.start->cancel_wait(*shown);
  });
  window.on_change_direction([weak, start](int value) { on_direction_changed(weak, start->session, value); });
}

std::function<void()> start_control(api::MainWindowWeak weak, std::shared_ptr<const MeetingStartContext> start) {
  return [weak = std::move(weak), start = std::move(start)] { on_start_pressed(weak, *start); };
}

void install_session_stopped_handler(api::MainWindow& window, const api::MainWindowWeak& weak,
                                     std::shared_ptr<const MeetingStopContext> stop) {
  // Must come before the next statement, whose capture moves stop away and leaves it null.
  follow_session_end(*stop->start, weak, stop);
  window.on_session_stopped([weak, stop = std::move(stop)] {
    on_translation_stopped(weak, *stop);
    if (auto shown = weak.upgrade()) stop->start->publish(*shown);
  });
}

}  // namespace kelvra::app::meeting
