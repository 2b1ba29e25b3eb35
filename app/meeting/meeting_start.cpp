/*
 * Holds where a meeting start stands and mirrors it into the window. Transitions change `phase_`,
 * `running_` and the waiting Starts, and `publish` then works out state, button and hint from them
 * and writes what differs from what the window was last given. Two counters keep late work out:
 * `generation_` stamps preflights, `presses_` stamps starts. `routes_` is shared with the device
 * code, so the audio flags raised for a preflight must come down again on success, failure and
 * cancel alike. A transition that alters the status phase does so before it publishes, since the
 * button depends on that phase.
 */
#include "app/meeting/meeting_start.h"

#include <algorithm>
#include <utility>

#include "app/devices/catalog_drain.h"
#include "app/devices/device_catalog.h"
#include "app/devices/raised_notice.h"
#include "app/devices/sound_server_view.h"
#include "app/window/window_start_values.h"
#include "base/log.h"

namespace kelvra::app::meeting {
namespace {


// Written in Chinese; the window shows them in its language.
constexpr std::string_view preflight_failed_text =
    "音频准备失败，请在音频设备设置中重新检测 Hi-Fi Cable，或检查 Windows 声音设置后重试。";
constexpr std::string_view preparing_text = "正在准备音频…";
constexpr std::string_view waiting_for_server_text = "正在等待声音服务器…";
constexpr std::string_view audio_changed_text = "声音设置已更改，请重新开始";

bool any_pending(const session::PendingStarts& pending) {
  return std::any_of(pending.begin(), pending.end(), [](const session::PendingStart& start) { return start.pending; });
}

// The enumerator's value is the index into `pending_`, so the directions must stay numbered from
// zero without gaps.
std::size_t index_of(api::MeetingDirection direction) { return static_cast<std::size_t>(direction); }

// What the waiting card says a start waits for: the preflight, or the
// sound server, which no service nor cable can stand in for.
std::string start_hint(MeetingStartState state, StartAudio audio) {
  // Server trouble replaces the hint just while a start waits. Preflight with ServerDown shows the
  // server text, Preflight with NoRoute shows the preparing text, and Running with ServerDown
  // shows no hint.
  const bool preparing = api::start_waits_for_audio(static_cast<int>(state));
  const bool no_server = audio == StartAudio::ServerDown || audio == StartAudio::ServerNotResponding;
  if (no_server && (preparing || state == MeetingStartState::Pending)) return std::string(waiting_for_server_text);
  return preparing ? std::string(preparing_text) : std::string();
}

}  // namespace

StartAudio meeting_start_audio(const devices::AudioRouteState& routes) {
  // Tested before the routes, so a route still marked ready cannot hide a lost server.
  // `sound_server_not_responding` counts only together with `sound_server_down`.
  if (routes.sound_server_down) {
    return routes.sound_server_not_responding ? StartAudio::ServerNotResponding : StartAudio::ServerDown;
  }
  // On Windows a meeting bus start can be offered before a route is ready: with no ready route,
  // the bus chosen, the cable present and playback ready, the result is Ready. With the cable
  // missing it is NoRoute.
  const bool ready = routes.any_route_ready() || (window::is_windows && routes.listen_via_meeting_bus &&
                                                  !routes.hifi_cable_missing && routes.playback_ready);
  return ready ? StartAudio::Ready : StartAudio::NoRoute;
}

bool meeting_audio_ready(const devices::AudioRouteState& routes) {
  return meeting_start_audio(routes) == StartAudio::Ready;
}

bool MeetingStart::pending(api::MeetingDirection direction) const { return pending_[index_of(direction)].pending; }

// Does not publish: a state that falls from Pending because of this reaches the window with the
// next `publish`.
void MeetingStart::clear_pending() { pending_ = session::PendingStarts{}; }

void MeetingStart::restart_direction(api::MeetingDirection direction, bool wanted, std::uint64_t generation) {
  pending_[index_of(direction)] = session::PendingStart{wanted, generation};
}

// The stale check comes first, so an outdated Start is dropped even while its route is not ready.
// Waiting at generation 4 with 5 current clears the entry; waiting at 5 with no route keeps it;
// waiting at 5 with a route returns 5.
std::optional<std::uint64_t> MeetingStart::take_ready(api::MeetingDirection direction, std::uint64_t current_generation,
                                                      bool route_ready) {
  session::PendingStart& start = pending_[index_of(direction)];
  if (start.pending && start.generation != current_generation) start = session::PendingStart{};
  if (!start.pending || !route_ready) return std::nullopt;
  start_sent_ = true;
  // Reading the generation and clearing the entry in one step means a second call finds nothing
  // waiting, so the same Start is not handed out twice.
  return std::exchange(start, session::PendingStart{}).generation;
}

// The time runs from the first call that sees Pending, not from the press. With a bound of 3 s, a
// first call at 10 s returns false and a call at 13 s returns true. Leaving Pending, or sending
// one direction's Start, forgets the time.
bool MeetingStart::inputs_wait_over(std::chrono::steady_clock::time_point now, std::chrono::milliseconds bound) {
  if (current() != MeetingStartState::Pending || start_sent_) {
    inputs_awaited_since_.reset();
    return false;
  }
  if (!inputs_awaited_since_) inputs_awaited_since_ = now;
  return now - *inputs_awaited_since_ >= bound;
}

void MeetingStart::session_ended(api::MainWindow& window, session::MeetingEnd reason) {
  if (running_) log::status("KELVRA_MEETING session_ended reason={}", session::meeting_end_name(reason));
  set_running(false);
  publish(window);
}

void MeetingStart::show_status(api::MainWindow& window, api::SessionPhase phase, std::string text) {
  status_.show(window, phase, std::move(text));
}

void MeetingStart::show_status_note(api::MainWindow& window, std::string text) {
  // Passes `shown_running_`, not `running_`: between the flag's fall and the next `publish` the
  // window still shows a running meeting, and the note has to agree with it.
  status_.show_note(window, shown_running_, std::move(text));
}

void MeetingStart::show_change_notice(api::MainWindow& window, bool ended, std::string notice) {
  status_.show_change_notice(window, ended, std::move(notice));
}

// The offer is kept even while cancel, stop or another label covers it, and appears once
// `meeting_start_button` falls through to the account.
void MeetingStart::offer(api::MainWindow& window, api::StartOffer account) {
  account_ = std::move(account);
  publish(window);
}

void MeetingStart::set_running(bool running) {
  running_ = running;
  // Only a Started phase falls back to Idle here. A session that ends during a stop stays Stopping
  // until `end_stop`, and one that ends for a preflight leaves that wait in place.
  if (!running && phase_ == Phase::Started) {
    phase_ = Phase::Idle;
    awaiting_directions_ = false;
  }
}

bool MeetingStart::awaits_directions(std::uint64_t press) const {
  return press == presses_ && phase_ == Phase::Started && running_ && awaiting_directions_;
}

void MeetingStart::press(api::MainWindow& window) {
  // Work still running for an earlier press fails `awaits_directions` from here on, because it
  // carries the old number.
  ++presses_;
  phase_ = Phase::Started;
  // Makes `current` report Pending although no direction waits yet; without it the meeting would
  // show as Running straight after the press.
  awaiting_directions_ = true;
  start_sent_ = false;
  inputs_awaited_since_.reset();
  waiting_.reset();
  running_ = true;
  show_status(window, api::SessionPhase::Connecting, "正在连接");
  window.set_notice_text("");
  publish(window);
}

std::uint32_t MeetingStart::wait_for_preflight(api::MainWindow& window, std::string audio_key, StartAsked asked) {
  // The phase first: taking the running flag back ends the session, and
  // that follow-up must find the start waiting.
  phase_ = Phase::Preflight;
  awaiting_directions_ = false;
  // Outdates the result of an earlier preflight that has not come back yet.
  ++generation_;
  waiting_ = WaitingStart{asked, std::move(audio_key)};
  // Written directly, with the phase already set. The `publish` below sees the flag fall and runs
  // the follow-up, which ends what the press had shown as running.
  running_ = false;
  devices::show_audio_preparing(window, *routes_, true);
  routes_->hifi_configuring = true;
  window.set_hifi_configuring(true);
  window.set_audio_setup_message("");
  show_status_note(window, std::string(preparing_text));
  publish(window);
  return generation_;
}

// Both tests matter. If the wait was given 7 and then cancelled, the counter is 8 and result 7 is
// dropped; a failed preflight leaves the counter alone, but its phase is Idle.
bool MeetingStart::preflight_current(std::uint32_t generation) const {
  return phase_ == Phase::Preflight && generation == generation_;
}

bool MeetingStart::same_start_asked(const StartAsked& now) const {
  return waiting_ && page_->is(api::MainPage::Meeting) && now == waiting_->asked;
}

void MeetingStart::preflight_returned(api::MainWindow& window) {
  routes_->hifi_configuring = false;
  window.set_hifi_configuring(false);
}

// Finishes what `cancel_wait` or `begin_stop` left open: they keep the preparing display up while
// the cable configuration runs, and this takes it down.
void MeetingStart::stale_preflight_returned(api::MainWindow& window) {
  preflight_returned(window);
  devices::show_audio_preparing(window, *routes_, false);
}

void MeetingStart::wait_for_device_refresh(api::MainWindow& window) {
  // A start cancelled in the meantime is Idle, and must not be brought back to waiting.
  if (phase_ != Phase::Preflight) return;
  phase_ = Phase::DeviceRefresh;
  publish(window);
}

void MeetingStart::fail_preflight(api::MainWindow& window, std::string_view error, workers::SoundServerReach server) {
  log::failure("KELVRA_HIFI start_preflight_failed error={}", error);
  phase_ = Phase::Idle;
  waiting_.reset();
  devices::show_audio_preparing(window, *routes_, false);
  show_status_note(window, "准备就绪");
  if (server != workers::SoundServerReach::Answers) {
    // Comes before the notice, whose text is read from the same `routes_`.
    devices::show_sound_server_reach(window, *routes_, server);
    devices::raise_notice(window, routes_->listing_notice, std::string(devices::sound_server_trouble_text(*routes_)));
  } else {
    window.set_audio_setup_message(std::string(preflight_failed_text));
    window.set_notice_text(std::string(preflight_failed_text));
  }
  publish(window);
}

void MeetingStart::cancel_wait(api::MainWindow& window) {
  if (phase_ != Phase::Preflight && phase_ != Phase::DeviceRefresh) return;
  // The worker is not interrupted. Its result still arrives, but no longer matches the counter.
  ++generation_;
  phase_ = Phase::Idle;
  waiting_.reset();
  // A Hi-Fi Cable configuration still running keeps the audio busy.
  if (!routes_->hifi_configuring) devices::show_audio_preparing(window, *routes_, false);
  publish(window);
}

bool MeetingStart::take_refreshed_start(api::MainWindow& window, const std::string& audio_key, const StartAsked& now) {
  if (phase_ != Phase::DeviceRefresh) return false;
  // Must run before the exchange below, since it compares against `waiting_`, which the exchange
  // empties.
  const bool same = same_start_asked(now);
  const std::optional<WaitingStart> waited = std::exchange(waiting_, std::nullopt);
  phase_ = Phase::Idle;
  devices::show_audio_preparing(window, *routes_, false);
  // A changed page, service or access drops the start without a notice. Past this point `waited`
  // holds a value, because `same` is true only when `waiting_` did.
  if (!same) {
    publish(window);
    return false;
  }
  if (audio_key != waited->audio_key) {
    show_change_notice(window, true, std::string(audio_changed_text));
    publish(window);
    return false;
  }
  // Repeats what `press` does for a new start, including the new number, as the preflight wait had
  // taken the running flag back.
  ++presses_;
  phase_ = Phase::Started;
  awaiting_directions_ = true;
  start_sent_ = false;
  inputs_awaited_since_.reset();
  running_ = true;
  show_status(window, api::SessionPhase::Connecting, "正在连接");
  publish(window);
  return true;
}

void MeetingStart::directions_started(api::MainWindow& window) {
  // From here the state rests on the waiting Starts alone: Pending while one waits, Running at
  // once when there is none.
  awaiting_directions_ = false;
  publish(window);
}

void MeetingStart::refuse(api::MainWindow& window, std::optional<std::string> notice) {
  set_running(false);
  phase_ = Phase::Idle;
  // Without a notice the line is left as it is, so a caller may raise its own text before or after
  // refusing.
  if (notice) window.set_notice_text(std::move(*notice));
  publish(window);
}

bool MeetingStart::begin_stop(api::MainWindow& window) {
  // A stop set off by the stop itself gets false and must do nothing more. `running_` is not
  // changed here; it falls through `session_ended` or `refuse`.
  if (phase_ == Phase::Stopping) return false;
  if (phase_ == Phase::Preflight || phase_ == Phase::DeviceRefresh) {
    ++generation_;
    if (!routes_->hifi_configuring) devices::show_audio_preparing(window, *routes_, false);
  }
  phase_ = Phase::Stopping;
  awaiting_directions_ = false;
  waiting_.reset();
  publish(window);
  return true;
}

void MeetingStart::end_stop(api::MainWindow& window) {
  if (phase_ != Phase::Stopping) return;
  phase_ = Phase::Idle;
  publish(window);
}

MeetingStartState MeetingStart::current() const {
  switch (phase_) {
    case Phase::Idle: return MeetingStartState::Idle;
    case Phase::Preflight: return MeetingStartState::Preflight;
    case Phase::DeviceRefresh: return MeetingStartState::DeviceRefresh;
    case Phase::Stopping: return MeetingStartState::Stopping;
    case Phase::Started: break;
  }
  // A Started phase counts for nothing once the session is no longer running.
  if (!running_) return MeetingStartState::Idle;
  if (awaiting_directions_ || any_pending(pending_)) return MeetingStartState::Pending;
  return MeetingStartState::Running;
}

void MeetingStart::publish(api::MainWindow& window) {
  // Compared before `shown_running_` is updated, since the difference between the two is what
  // marks the fall. Updating it before the follow-up keeps a nested `publish` from running the
  // follow-up again.
  const bool ended = shown_running_ && !running_;
  if (running_ != shown_running_) {
    shown_running_ = running_;
    window.set_translation_running(running_);
  }
  // Drops what the ended session waited for before the state is shown; it
  // may publish again, which then finds nothing to do.
  if (ended) {
    clear_pending();
    if (follow_up_) follow_up_(window);
  }
  // Read after the follow-up, so the changes it made are part of what is shown.
  const MeetingStartState state = current();
  const int number = static_cast<int>(state);
  // The window starts Idle, as the start does; nothing else writes it.
  if (state != shown_state_) window.set_meeting_start_state(number);
  shown_state_ = state;
  const StartAudio audio = meeting_start_audio(*routes_);
  api::StartOffer button = meeting_start_button(state, running_, status_.phase(), audio, account_);
  if (button != shown_button_) {
    window.set_meeting_start_look(static_cast<int>(button.look));
    window.set_meeting_start_label(button.label);
    shown_button_ = std::move(button);
  }
  std::string hint = start_hint(state, audio);
  if (hint != shown_hint_) {
    shown_hint_ = hint;
    window.set_meeting_start_hint(std::move(hint));
  }
}

api::StartOffer meeting_start_button(MeetingStartState state, bool running, api::SessionPhase phase, StartAudio audio,
                                     const api::StartOffer& account) {
  const api::StartOffer cancel{"取消", api::StartLook::Cancel};
  // Needed ahead of the running test: during the audio wait `running` is false, and the button
  // would otherwise offer a start instead of cancel.
  if (api::start_waits_for_audio(static_cast<int>(state))) return cancel;
  if (running) return phase == api::SessionPhase::Connecting ? cancel : api::StartOffer{"停止", api::StartLook::Stop};
  // A failure outranks the audio state, so the retry label shows even with no route or no sound
  // server.
  if (phase == api::SessionPhase::Failed) return {"重新开始", api::StartLook::Retry};
  switch (audio) {
    case StartAudio::Ready: return account;
    case StartAudio::NoRoute: return {"选择音频来源", api::StartLook::Start};
    // No audio source the user could choose helps then.
    case StartAudio::ServerDown: return {std::string(devices::sound_server_down_text), api::StartLook::Start};
    case StartAudio::ServerNotResponding:
      return {std::string(devices::sound_server_not_responding_text), api::StartLook::Start};
  }
  return account;
}

// Writes straight to the window, with no comparison and without touching the values a MeetingStart
// remembers as shown.
void show_start_as_set(api::MainWindow& window, const StartAsSet& start) {
  const api::StartOffer button =
      meeting_start_button(start.state, start.running, start.phase, start.audio, MeetingStart::first_offer());
  window.set_meeting_start_look(static_cast<int>(button.look));
  window.set_meeting_start_label(button.label);
  window.set_meeting_start_hint(start_hint(start.state, start.audio));
}

session::MeetingActions meeting_actions(const std::shared_ptr<MeetingStart>& start) {
  // The actions may be stored for long; a strong pointer in them would keep the owner alive. Each
  // action locks it just for the length of its call.
  const std::weak_ptr<MeetingStart> weak = start;
  return session::MeetingActions{
      .running = [weak] {
        auto owner = weak.lock();
        return owner && owner->running();
      },
      .pending =
          [weak](api::MeetingDirection direction) {
            auto owner = weak.lock();
            return owner && owner->pending(direction);
          },
      .clear_pending =
          [weak] {
            if (auto owner = weak.lock()) owner->clear_pending();
          },
      .restart_direction =
          [weak](api::MeetingDirection direction, bool wanted, std::uint64_t generation) {
            if (auto owner = weak.lock()) owner->restart_direction(direction, wanted, generation);
          },
      .session_ended =
          [weak](api::MainWindow& window, session::MeetingEnd reason) {
            if (auto owner = weak.lock()) owner->session_ended(window, reason);
          },
      .show_change_notice =
          [weak](api::MainWindow& window, bool ended, std::string notice) {
            if (auto owner = weak.lock()) owner->show_change_notice(window, ended, std::move(notice));
          },
      .offer_start =
          [weak](api::MainWindow& window, api::StartOffer account) {
            if (auto owner = weak.lock()) owner->offer(window, std::move(account));
          },
  };
}

}  // namespace kelvra::app::meeting
