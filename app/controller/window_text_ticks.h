#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "api/main_window_weak.h"
#include "app/devices/audio_route_state.h"
#include "app/meeting/meeting_stop_handler.h"
#include "app/controller/service_choice_handlers.h"
#include "app/managed/account_window_tasks.h"
#include "app/session/session_commands.h"
#include "base/clock.h"

namespace kelvra::app::controller {

// The small repeating timers that mirror shared state into window texts.
// UI thread only.

// 100 ms: how much translated speech waits for the virtual microphone
// (playback queue A).
void queue_status_tick(const api::MainWindowWeak& weak, const devices::AudioRouteState& routes,
                       const session::SessionCommands& commands);

// 1 s: the SMS resend countdown the sign-in keeps, down to 0.
void sms_countdown_tick(const api::MainWindowWeak& weak, managed::SignInProgress& progress);

// "mm:ss" of whole seconds; minutes go past 59.
std::string elapsed_text(std::chrono::steady_clock::duration elapsed);

// 250 ms: starts the session clock when a running meeting (asked of
// `meeting_running`) shows it, empties it otherwise, and writes the elapsed
// text only when it changed.
void session_clock_tick(const api::MainWindowWeak& weak, meeting::SessionClock& clock, const Clock& time,
                        const std::function<bool()>& meeting_running);

// 250 ms: while idle, signed in and no venue runs, takes the saved access
// mode as the personal-key flag and refreshes the account card when the
// flag changed; the price lines every time.
void start_button_tick(const api::MainWindowWeak& weak, const ServiceChoiceState& state);

}  // namespace kelvra::app::controller
