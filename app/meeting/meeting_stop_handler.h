#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "api/main_window_weak.h"
#include "app/history/records_page.h"
#include "app/history/session_archive.h"
#include "app/meeting/meeting_start.h"
#include "app/session/session_commands.h"
#include "app/store/shared_settings.h"
#include "app/workers/source_control.h"
#include "audio-routing/microphone_follower.h"

namespace kelvra::app::meeting {

// The meeting's running time, shared with the clock timer on the UI thread.
struct SessionClock {
  // From the session's start report until the meeting stops or starts again.
  bool running = false;
  // The clock timer's first instant while running; empty otherwise.
  std::optional<std::chrono::steady_clock::time_point> started;
  std::string shown = "00:00";  // the elapsed text the window shows
};

// Stops the clock and shows it at 00:00.
void reset_session_clock(api::MainWindow& window, SessionClock& clock);

// What the meeting stop handlers share. The history, the microphone
// follower and the source control may be absent.
struct MeetingStopContext {
  explicit MeetingStopContext(session::SessionCommands commands) : commands(std::move(commands)) {}

  session::SessionCommands commands;
  std::shared_ptr<MeetingStart> start;
  std::shared_ptr<SessionClock> session_clock;
  std::shared_ptr<history::SharedSessionHistory> history;
  // The records page's search, which a rebuild of its lists keeps, and its
  // message line.
  std::shared_ptr<const history::RecordSelection> records = std::make_shared<history::RecordSelection>();
  std::shared_ptr<history::RecordsMessage> records_message = std::make_shared<history::RecordsMessage>();
  std::shared_ptr<audio_routing::MicrophoneFollower> microphone;
  std::shared_ptr<workers::SourceControl> source_control;
  std::shared_ptr<store::SharedSettings> settings;
  std::shared_ptr<store::SharedMeetingPair> meeting_pair;
};

// UI thread only.

// The stop control: cancels a waiting start, stops both directions, stops
// the capture and closes the meeting's history record. Called again from
// what the stop sets off, it does nothing.
void on_stop_pressed(const api::MainWindowWeak& weak, const MeetingStopContext& context);

// The stop_translation callback: the stop control, then a running meeting
// stops running and drops its notice.
void on_stop_control(const api::MainWindowWeak& weak, const MeetingStopContext& context);

// The stop control as an action for the parts that end a meeting on their
// own (a failed source, a refused access, a closed session).
std::function<void()> meeting_stop_action(api::MainWindowWeak weak, std::shared_ptr<const MeetingStopContext> context);

// The meeting stopped running: stops the capture and closes the meeting's
// history record (a failure is only logged).
void on_translation_stopped(const api::MainWindowWeak& weak, const MeetingStopContext& context);

// Makes `on_translation_stopped` the start's follow-up to the end of each
// session. The context is held weakly: it holds the start.
void follow_session_end(MeetingStart& start, api::MainWindowWeak weak, std::weak_ptr<const MeetingStopContext> context);

// 1 is English to Chinese, anything else Chinese to English. Saves the
// choice and ends a running meeting; a failed save is logged and the new
// direction stays in memory.
void on_direction_changed(const api::MainWindowWeak& weak, const MeetingStopContext& context, int value);

// Drops the pending starts and tells the microphone follower and the
// source control to capture nothing. Also called after the event loop.
void stop_capture_sources(const api::MainWindowWeak& weak, const MeetingStopContext& context);

}  // namespace kelvra::app::meeting
