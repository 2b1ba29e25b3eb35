#pragma once

#include <string>

#include "api/main_window.h"

namespace kelvra::app::window {

// The meeting's status line: its words and the phase they report, written
// together, so that the window reads the phase and never the words. Its
// one writer keeps the phase it last showed, which the start button asks
// instead of reading it back. UI thread only.
class SessionStatus {
 public:
  void show(api::MainWindow& window, api::SessionPhase phase, std::string text);

  // A status word that reports no phase of its own ("ready", "preparing
  // audio"): Running while the meeting runs (`running`), else Idle. Notes a
  // user must read go to the notice line instead: no screen shows this
  // line's words.
  void show_note(api::MainWindow& window, bool running, std::string text);

  // After a change the user made: when it ended the meeting or its start
  // (`ended`), `notice` (written in Chinese, shown in the window's
  // language) says so on the notice line, else that line clears; the status
  // goes back to ready.
  void show_change_notice(api::MainWindow& window, bool ended, std::string notice);

  // The phase the status line reports now.
  api::SessionPhase phase() const { return phase_; }

 private:
  api::SessionPhase phase_ = api::SessionPhase::Idle;
};

}  // namespace kelvra::app::window
