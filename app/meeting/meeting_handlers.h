#pragma once

#include <functional>
#include <memory>

#include "api/main_window_weak.h"
#include "app/meeting/meeting_start_handler.h"

namespace kelvra::app::meeting {

// The meeting's callbacks, installed once at start-up: start_meeting_session,
// stop_translation, cancel_pending_start and change_direction. The start
// control itself (start_translation) comes with the audio setup's
// handlers, as `start_control`. UI thread.
void install_meeting_handlers(api::MainWindow& window, const api::MainWindowWeak& weak,
                              std::shared_ptr<const MeetingStartContext> start);

// The start_translation callback's handler.
std::function<void()> start_control(api::MainWindowWeak weak, std::shared_ptr<const MeetingStartContext> start);

// The session_stopped callback (the window's running flag turned false).
void install_session_stopped_handler(api::MainWindow& window, const api::MainWindowWeak& weak,
                                     std::shared_ptr<const MeetingStopContext> stop);

}  // namespace kelvra::app::meeting
