#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "api/main_window.h"
#include "api/provider_kind.h"
#include "app/devices/audio_route_state.h"
#include "app/session/meeting_actions.h"
#include "app/session/session_commands.h"
#include "app/session/shown_page.h"
#include "app/window/session_status.h"
#include "app/workers/audio_catalog.h"

namespace kelvra::app::meeting {

using api::MeetingStartState;

// What a start is asked for: the program's own selected service and access
// (the managed service, or personal keys) at the time.
struct StartAsked {
  api::ProviderKind service = api::ProviderKind::DoubaoAst;
  bool managed = true;

  bool operator==(const StartAsked&) const = default;
};

// The meeting's start from the press to the running session and back: the
// one owner of where it stands. A start from the meeting bus first waits
// for the audio preflight, then for the device refresh it asks for; then,
// as every start does, each ready direction is Pending until its Start is
// sent, and the meeting is Running. The window shows the state, the start
// button's label and look and the hint of what the start waits for
// (`meeting_start_state`, `meeting_start_label`, `meeting_start_look`,
// `meeting_start_hint`); it decides none of it.
//
// It is the only writer of the meeting's facts: whether the meeting runs
// (`translation_running`, written by `publish` alone), which direction's
// Start waits for its input, and the status line's phase. The parts below
// it change them through the named actions of `meeting_actions`. When the
// meeting stops running, `publish` calls the follow-up it was given (the
// capture stops and the record closes) right where it writes the flag. UI
// thread only.
class MeetingStart {
 public:
  MeetingStart() = default;
  // `routes`: the pickers' state, whose Hi-Fi Cable configuration flag the
  // preflight raises and clears; `page`: the main page the window shows.
  explicit MeetingStart(std::shared_ptr<devices::AudioRouteState> routes,
                        std::shared_ptr<const session::ShownPage> page = std::make_shared<session::ShownPage>())
      : routes_(std::move(routes)), page_(std::move(page)) {}

  // The state as the last publish or transition left it.
  MeetingStartState state() const { return shown_state_; }
  // Whether the start waits for its audio (the preflight or the device
  // refresh after it).
  bool waits_for_audio() const { return api::start_waits_for_audio(static_cast<int>(shown_state_)); }
  // From the press until the session ended.
  bool running() const { return running_; }

  // Called by `publish` once each time the meeting stops running.
  void follow_session_end(std::function<void(api::MainWindow&)> follow_up) { follow_up_ = std::move(follow_up); }

  // The waiting Starts. `take_ready` drops the direction's Start when a
  // newer command (`current_generation`) made it stale; when it waits and
  // its route is ready, it hands over the generation to send it at and no
  // longer waits.
  bool pending(api::MeetingDirection direction) const;
  const session::PendingStarts& pending_starts() const { return pending_; }
  void clear_pending();
  void restart_direction(api::MeetingDirection direction, bool wanted, std::uint64_t generation);
  std::optional<std::uint64_t> take_ready(api::MeetingDirection direction, std::uint64_t current_generation,
                                          bool route_ready);

  // The status line (`status_text`, `session_phase`), whose phase the
  // button's label follows; the caller publishes when it matters. A note
  // reports Running while the window shows the meeting running, else Idle.
  void show_status(api::MainWindow& window, api::SessionPhase phase, std::string text);
  void show_status_note(api::MainWindow& window, std::string text);
  // See window::SessionStatus::show_change_notice.
  void show_change_notice(api::MainWindow& window, bool ended, std::string notice);

  // The session ended on its own or by a change elsewhere: not running,
  // and published.
  void session_ended(api::MainWindow& window, session::MeetingEnd reason);

  // What the account card offers to start with (its label and look),
  // shown while nothing else stands on the button; published.
  void offer(api::MainWindow& window, api::StartOffer account);
  // The offer before the account card's first.
  static api::StartOffer first_offer() { return {"登录后使用实时翻译", api::StartLook::Start}; }

  // Moves on with every press (and a start that goes on after the device
  // refresh), so work a start waits for can tell its start from a later one.
  std::uint64_t press_number() const { return presses_; }
  // The start pressed as `press` has not recorded its directions yet: it
  // was neither stopped nor refused meanwhile.
  bool awaits_directions(std::uint64_t press) const;

  // Idle, press: the session is started at once. Sets the window running
  // and connecting, as the press shows before anything is known.
  void press(api::MainWindow& window);

  // The start goes to the audio preflight instead: a new generation, which
  // the preflight's result must bring back, and what the start must still
  // find when the audio is ready. Returns the generation.
  std::uint32_t wait_for_preflight(api::MainWindow& window, std::string audio_key, StartAsked asked);
  // Whether a preflight result stamped `generation` belongs to the start
  // that waits for it; a cancelled start made it stale.
  bool preflight_current(std::uint32_t generation) const;
  // The start as the preflight found it: on the meeting page, with the
  // service and access (`now`) it was pressed for. A sign-out drops the
  // waiting start at once (`cancel_wait`).
  bool same_start_asked(const StartAsked& now) const;
  // The preflight's worker answered: its cable configuration is over.
  void preflight_returned(api::MainWindow& window);
  // ... for a start cancelled meanwhile: nothing prepares the audio now.
  void stale_preflight_returned(api::MainWindow& window);
  // Preflight succeeded: the start waits for the device refresh it asked.
  void wait_for_device_refresh(api::MainWindow& window);
  // Preflight failed: back to Idle with the failure's status and notice;
  // when the sound server was then found gone or not answering, the notice
  // is the server's, which its return takes down.
  void fail_preflight(api::MainWindow& window, std::string_view error,
                      workers::SoundServerReach server = workers::SoundServerReach::Answers);

  // A press or a sign-out during the wait: Idle, and the generation moves
  // on so a late preflight result is dropped. Nothing when none waits.
  void cancel_wait(api::MainWindow& window);

  // The device refresh ended. A start that waited for it goes on when the
  // window still asks for the same start with the same audio choices
  // (`audio_key`, the settings' audio signature now): true, and the window
  // shows it connecting; the caller then begins the session. Otherwise
  // Idle, with the reason on the notice line when the audio changed.
  bool take_refreshed_start(api::MainWindow& window, const std::string& audio_key, const StartAsked& now);

  // The session's directions are recorded as pending (or none was ready).
  void directions_started(api::MainWindow& window);
  // Asked each time the pending starts are sent, at `now`: whether the
  // start has waited `bound` for its inputs since it first showed Pending
  // with no direction's Start sent yet.
  bool inputs_wait_over(std::chrono::steady_clock::time_point now, std::chrono::milliseconds bound);
  // A start refused or failed: Idle, not running, with `notice` when it
  // has one.
  void refuse(api::MainWindow& window, std::optional<std::string> notice = std::nullopt);

  // The stop control: Stopping while the stop runs (what it sets off does
  // not stop again), Idle after it.
  bool begin_stop(api::MainWindow& window);
  void end_stop(api::MainWindow& window);

  // Writes the running flag, the state, label and hint where they changed;
  // the running flag's fall calls the follow-up.
  void publish(api::MainWindow& window);

 private:
  std::shared_ptr<devices::AudioRouteState> routes_ = std::make_shared<devices::AudioRouteState>();
  std::shared_ptr<const session::ShownPage> page_ = std::make_shared<session::ShownPage>();
  // Pending and Running follow from the running flag and the waiting
  // Starts.
  enum class Phase { Idle, Preflight, DeviceRefresh, Started, Stopping };

  struct WaitingStart {
    StartAsked asked;
    std::string audio_key;
  };

  MeetingStartState current() const;
  void set_running(bool running);

  session::PendingStarts pending_{};
  window::SessionStatus status_;
  bool running_ = false;
  std::function<void(api::MainWindow&)> follow_up_;
  // The running flag the window was last given.
  bool shown_running_ = false;
  Phase phase_ = Phase::Idle;
  // From the press until the directions are recorded, nothing is pending
  // yet and the start is still Pending.
  bool awaiting_directions_ = false;
  std::uint32_t generation_ = 0;
  std::uint64_t presses_ = 0;
  std::optional<WaitingStart> waiting_;
  // Since the press: whether a direction's Start went out, and when the
  // wait for the inputs was first seen.
  bool start_sent_ = false;
  std::optional<std::chrono::steady_clock::time_point> inputs_awaited_since_;
  MeetingStartState shown_state_ = MeetingStartState::Idle;
  // What the window was last given; none before the first publish.
  api::StartOffer account_ = first_offer();
  std::optional<api::StartOffer> shown_button_;
  std::optional<std::string> shown_hint_;
};

// What the meeting page's audio gives a start: a ready route (or on
// Windows the meeting bus with its cable and an output), none, or nothing
// at all because the sound server is gone or does not answer.
enum class StartAudio { Ready, NoRoute, ServerDown, ServerNotResponding };
StartAudio meeting_start_audio(const devices::AudioRouteState& routes);
bool meeting_audio_ready(const devices::AudioRouteState& routes);

// The start button for the meeting page, its label a phrase of the
// program: cancel while the start waits or connects (`phase`, the status
// line's), stop while it runs, start again after a failure, choose audio
// while no route is ready, the sound server's state while it cannot be
// used, else what the account offers. Pure.
api::StartOffer meeting_start_button(MeetingStartState state, bool running, api::SessionPhase phase, StartAudio audio,
                                     const api::StartOffer& account);

// A start written from outside (kelvra-screenshot's `--set`): the values
// it was given, window members by name, and the audio the window's
// binding and the sound server's members work out from them.
struct StartAsSet {
  MeetingStartState state = MeetingStartState::Idle;  // meeting_start_state
  bool running = false;                               // translation_running
  api::SessionPhase phase = api::SessionPhase::Idle;  // session_phase
  StartAudio audio = StartAudio::NoRoute;             // audio_ready, sound_server_down, sound_server_not_responding
};

// The button and hint for a start written from outside, with the account's
// default offer.
void show_start_as_set(api::MainWindow& window, const StartAsSet& start);

// The owner's named actions for the parts below it. The actions hold the
// owner weakly; without it they do nothing and report nothing running.
session::MeetingActions meeting_actions(const std::shared_ptr<MeetingStart>& start);

}  // namespace kelvra::app::meeting
