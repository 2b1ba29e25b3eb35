#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "api/main_window.h"
#include "api/meeting_direction.h"

namespace kelvra::app::session {

// Why a meeting's session ended: for the log.
enum class MeetingEnd {
  Stopped,
  ConnectionFailed,
  AccessRefused,
  ControlClosed,
  SourceLost,
  NoRoute,
  ServiceChanged,
  AccessModeChanged,
  DirectionChanged,
  VoiceChanged,
  SignedOut,
  VenueStarted,
  StartRefused,
  AudioNotReady,
};

std::string_view meeting_end_name(MeetingEnd reason);

// What the meeting's start owner lets the parts below it do: they hold its
// facts (whether the meeting runs, which direction's Start waits) only
// through these. Built once from the owner by the composition root; a part
// is given the copy and calls only what it needs. Left unset, an action
// does nothing and reports nothing running or waiting. UI thread only.
struct MeetingActions {
  // Whether the meeting runs: from the press until its session ended.
  std::function<bool()> running = [] { return false; };
  // Whether the direction's Start waits for its input.
  std::function<bool(api::MeetingDirection)> pending = [](api::MeetingDirection) { return false; };
  // Drops both waiting Starts.
  std::function<void()> clear_pending = [] {};
  // The direction was stopped at `generation`; its Start waits again when
  // `wanted`, else nothing waits for it.
  std::function<void(api::MeetingDirection direction, bool wanted, std::uint64_t generation)> restart_direction =
      [](api::MeetingDirection, bool, std::uint64_t) {};
  // The session ended on its own or by a change elsewhere: the meeting
  // stops running, its record closes and the window shows it idle.
  std::function<void(api::MainWindow& window, MeetingEnd reason)> session_ended = [](api::MainWindow&, MeetingEnd) {};
  // After a change the user made: the notice line says `notice` when the
  // change ended the meeting or its start (`ended`), else clears; the
  // status line goes back to ready.
  std::function<void(api::MainWindow& window, bool ended, std::string notice)> show_change_notice =
      [](api::MainWindow&, bool, std::string) {};
  // What the account offers to start with: the start button's label and
  // look while the meeting neither runs nor waits.
  std::function<void(api::MainWindow& window, api::StartOffer account)> offer_start = [](api::MainWindow&,
                                                                                          api::StartOffer) {};
};

}  // namespace kelvra::app::session
