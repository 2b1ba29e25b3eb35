/*
 * Offers a first-run guide from a repeating timer and records its completion in the settings. A
 * tick leaves early if the guide was seen in this run, is already completed, or the program is not
 * idle on the meeting page. The window's callback and the timer share the shown flag; the window's
 * report sets it, not the request, so ticks keep asking until the guide really appears.
 */
#include "app/workers/configuration_coach.h"

#include <chrono>

#include "api/main_window.h"
#include "base/log.h"

namespace kelvra::app::workers {

void coach_start_check(bool& shown, store::SharedSettings& settings, const api::MainWindowWeak& window,
                       const CoachConditions& conditions) {
  if (shown) return;
  {
    // The lock covers only this read and is not held while the conditions and the window are
    // called.
    std::lock_guard lock(settings.mutex);
    if (settings.settings.configuration_coach_complete) return;
  }
  const std::shared_ptr<api::MainWindow> strong = window.upgrade();
  if (!strong || !conditions.signed_in() || conditions.session_running() || conditions.start_waits_for_audio() ||
      !conditions.page->is(api::MainPage::Meeting)) {
    return;
  }
  // The window keeps it away while a dialog or captions cover the page, and
  // says when it is up (configuration_coach_shown).
  strong->invoke_start_configuration_coach();
}

void complete_configuration_coach(store::SharedSettings& settings) {
  std::lock_guard lock(settings.mutex);
  settings.settings.configuration_coach_complete = true;
  if (Status saved = settings.save(settings.settings); !saved) {
    log::failure("KELVRA_SETTINGS configuration guide save failed: {}", saved.error().user_text);
  }
}

std::unique_ptr<api::UiTimer> install_configuration_coach_handlers(const std::shared_ptr<api::MainWindow>& window,
                                                                   std::shared_ptr<store::SharedSettings> settings,
                                                                   api::UiTimers& timers,
                                                                   CoachConditions conditions) {
  window->on_configuration_coach_done([settings] { complete_configuration_coach(*settings); });
  auto shown = std::make_shared<bool>(false);
  window->on_configuration_coach_shown([shown] { *shown = true; });
  // The callback shares ownership of the flag and the settings but holds the window weakly, so the
  // timer cannot keep the window alive.
  return timers.start_repeating(std::chrono::milliseconds(500),
                                [shown, settings, weak = api::MainWindowWeak(window),
                                 conditions = std::move(conditions)] {
                                  coach_start_check(*shown, *settings, weak, conditions);
                                });
}

}  // namespace kelvra::app::workers
