/*
 * Writes the status words and their phase to the window and remembers the phase. The note and the
 * change notice both end in show, so the remembered phase and the one given to the window change
 * together.
 */
#include "app/window/session_status.h"

#include <utility>

namespace kelvra::app::window {

void SessionStatus::show(api::MainWindow& window, api::SessionPhase phase, std::string text) {
  phase_ = phase;
  window.set_status_text(std::move(text));
  window.set_session_phase(static_cast<int>(phase));
}

void SessionStatus::show_note(api::MainWindow& window, bool running, std::string text) {
  show(window, running ? api::SessionPhase::Running : api::SessionPhase::Idle, std::move(text));
}

void SessionStatus::show_change_notice(api::MainWindow& window, bool ended, std::string notice) {
  window.set_notice_text(ended ? std::move(notice) : std::string());
  show(window, api::SessionPhase::Idle, "准备就绪");
}

}  // namespace kelvra::app::window
