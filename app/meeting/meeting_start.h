#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "api/main_window.h"
#include "app/session/session_commands.h"

namespace kelvra::app::meeting {

using api::MeetingStartState;

// The meeting's start from the press to the running session and back: the
// one owner of where it stands. A start from the meeting bus first waits
// for the audio preflight, then for the device refresh it asks for; then,
// as every start does, each ready direction is Pending until its Start is
// sent, and the meeting is Running. The window shows the state, the start
// button's label and the hint of what the start waits for
// (`meeting_start_state`, `meeting_start_label`, `meeting_start_hint`); it
// decides none of it.
//
// The pending starts are a cell shared with the parts that restart one
// direction (a new listen source, a new voice) and the device-health timer
// that sends them; whether one waits is read from it. UI thread only.
class MeetingStart {
 public:
  explicit MeetingStart(std::shared_ptr<session::PendingStarts> pending);

  const std::shared_ptr<session::PendingStarts>& pending() const { return pending_; }
  // The state as the last publish or transition left it.
  MeetingStartState state() const { return shown_state_; }

  // Idle, press: the session is started at once. Sets the window running
  // and connecting, as the press shows before anything is known.
  void press(api::MainWindow& window);

  // The start goes to the audio preflight instead: a new generation, which
  // the preflight's result must bring back, and what the start must still
  // find when the audio is ready. Returns the generation.
  std::uint32_t wait_for_preflight(api::MainWindow& window, std::string audio_key);
  // Whether a preflight result stamped `generation` belongs to the start
  // that waits for it; a cancelled start made it stale.
  bool preflight_current(std::uint32_t generation) const;
  // The start as the preflight found it: the same page, account and
  // service it was pressed for.
  bool same_start_asked(const api::MainWindow& window) const;
  // Preflight succeeded: the start waits for the device refresh it asked.
  void wait_for_device_refresh(api::MainWindow& window);
  // Preflight failed: back to Idle with the failure's status and notice.
  void fail_preflight(api::MainWindow& window, std::string_view error);

  // A press or a sign-out during the wait: Idle, and the generation moves
  // on so a late preflight result is dropped. Nothing when none waits.
  void cancel_wait(api::MainWindow& window);

  // The device refresh ended. A start that waited for it goes on when the
  // window still asks for the same start with the same audio choices
  // (`audio_key`, the settings' audio signature now): true, and the window
  // shows it connecting; the caller then begins the session. Otherwise
  // Idle, with the reason on the notice line when the audio changed.
  bool take_refreshed_start(api::MainWindow& window, const std::string& audio_key);

  // The session's directions are recorded as pending (or none was ready).
  void directions_started(api::MainWindow& window);
  // A start refused or failed: Idle, not running, with `notice` when it
  // has one.
  void refuse(api::MainWindow& window, std::optional<std::string> notice = std::nullopt);

  // The stop control: Stopping while the stop runs (what it sets off does
  // not stop again), Idle after it.
  bool begin_stop(api::MainWindow& window);
  void end_stop(api::MainWindow& window);

  // Brings the state up to the window and the pending cell (a session that
  // ended on its own, a direction restarted or its Start sent) and writes
  // the state, label and hint where they changed.
  void publish(api::MainWindow& window);

 private:
  // What the owner itself moves; Pending and Running are read from the
  // pending cell and the window's running flag.
  enum class Phase { Idle, Preflight, DeviceRefresh, Started, Stopping };

  struct WaitingStart {
    int service_index = 0;
    bool managed_access = true;
    std::string audio_key;
  };

  MeetingStartState current(const api::MainWindow& window) const;

  std::shared_ptr<session::PendingStarts> pending_;
  Phase phase_ = Phase::Idle;
  // From the press until the directions are recorded, nothing is pending
  // yet and the start is still Pending.
  bool awaiting_directions_ = false;
  std::uint32_t generation_ = 0;
  std::optional<WaitingStart> waiting_;
  MeetingStartState shown_state_ = MeetingStartState::Idle;
  // What the window was last given; none before the first publish.
  std::optional<std::string> shown_label_;
  std::optional<std::string> shown_hint_;
};

// The start button's label for the meeting page, as the program's Chinese
// phrase: cancel while the start waits or connects, stop while it runs,
// start again after a failure, choose audio while no route is ready, else
// the account's label (`start_button_text`). Pure.
std::string meeting_start_label(const api::MainWindow& window, MeetingStartState state);

}  // namespace kelvra::app::meeting
