#pragma once

#include <functional>
#include <memory>

#include "api/main_window_weak.h"
#include "api/ui_timers.h"
#include "app/store/shared_settings.h"

// The first-run configuration coach: offered once per run, when the user is
// signed in and the window is idle on the meeting page, until the user has
// completed it. UI thread.
namespace kelvra::app::workers {

// One check of the 500 ms coach timer: unless the coach was already shown
// in this run (`shown`) or completed, starts it when the window is idle on
// the meeting page with an account signed in (`signed_in`, the account
// card's) while neither the meeting nor the venue runs (asked of
// `session_running`) and the audio setup guide is closed (as the window
// last reported it, `audio_setup_open`), and marks it shown once the window
// made it visible.
void coach_start_check(bool& shown, store::SharedSettings& settings, const api::MainWindowWeak& window,
                       const std::function<bool()>& signed_in, const std::function<bool()>& session_running,
                       const std::function<bool()>& audio_setup_open);

// Marks the coach completed in memory and saves; a failed save is logged
// ("KELVRA_SETTINGS configuration guide save failed: ") and the flag stays
// set in memory.
void complete_configuration_coach(store::SharedSettings& settings);

// Installs the handler of configuration_coach_done and starts the 500 ms
// coach timer; the caller keeps the timer for the life of the window.
std::unique_ptr<api::UiTimer> install_configuration_coach_handlers(const std::shared_ptr<api::MainWindow>& window,
                                                                   std::shared_ptr<store::SharedSettings> settings,
                                                                   api::UiTimers& timers,
                                                                   std::function<bool()> signed_in,
                                                                   std::function<bool()> session_running,
                                                                   std::function<bool()> audio_setup_open);

}  // namespace kelvra::app::workers
