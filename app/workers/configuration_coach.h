#pragma once

#include <functional>
#include <memory>

#include "api/main_window_weak.h"
#include "api/ui_timers.h"
#include "app/session/shown_page.h"
#include "app/store/shared_settings.h"

// The first-run configuration coach: offered once per run, when the user is
// signed in and idle on the meeting page, until the user has completed it.
// UI thread.
namespace kelvra::app::workers {

// What the coach asks of the program's parts before it offers itself; an
// unset query says no.
struct CoachConditions {
  std::function<bool()> signed_in = [] { return false; };              // the account card's
  std::function<bool()> session_running = [] { return false; };        // the meeting's or the venue's
  std::function<bool()> start_waits_for_audio = [] { return false; };  // the meeting start's
  std::shared_ptr<const session::ShownPage> page = std::make_shared<session::ShownPage>();
};

// One check of the 500 ms coach timer: unless the coach was already shown
// in this run (`shown`) or completed, asks the window to start it when the
// meeting page shows with an account signed in while neither the meeting
// nor the venue runs and no start waits for its audio. The window keeps it
// away while a dialog or captions cover the page.
void coach_start_check(bool& shown, store::SharedSettings& settings, const api::MainWindowWeak& window,
                       const CoachConditions& conditions);

// Marks the coach completed in memory and saves; a failed save is logged
// ("KELVRA_SETTINGS configuration guide save failed: ") and the flag stays
// set in memory.
void complete_configuration_coach(store::SharedSettings& settings);

// Installs the handlers of configuration_coach_done and
// configuration_coach_shown (which marks the coach shown for this run, by
// whichever way it came up) and starts the 500 ms coach timer; the caller
// keeps the timer for the life of the window.
std::unique_ptr<api::UiTimer> install_configuration_coach_handlers(const std::shared_ptr<api::MainWindow>& window,
                                                                   std::shared_ptr<store::SharedSettings> settings,
                                                                   api::UiTimers& timers,
                                                                   CoachConditions conditions);

}  // namespace kelvra::app::workers
