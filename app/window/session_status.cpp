#include "app/window/session_status.h"

#include <utility>

namespace kelvra::app::window {

void show_session_status(api::MainWindow& window, api::SessionPhase phase, std::string text) {
  window.set_status_text(std::move(text));
  window.set_session_phase(static_cast<int>(phase));
}

void show_status_note(api::MainWindow& window, std::string text) {
  const auto phase = window.get_translation_running() ? api::SessionPhase::Running : api::SessionPhase::Idle;
  show_session_status(window, phase, std::move(text));
}

void show_change_notice(api::MainWindow& window, bool ended, std::string notice) {
  window.set_notice_text(ended ? std::move(notice) : std::string());
  show_session_status(window, api::SessionPhase::Idle, "准备就绪");
}

api::SessionPhase session_phase(const api::MainWindow& window) {
  return static_cast<api::SessionPhase>(window.get_session_phase());
}

}  // namespace kelvra::app::window
