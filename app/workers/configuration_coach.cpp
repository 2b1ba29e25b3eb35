#include "app/workers/configuration_coach.h"

#include <chrono>

#include "api/main_window.h"
#include "base/log.h"

namespace kelvra::app::workers {

namespace {

bool window_idle_on_meeting_page(api::MainWindow& window) {
  return !window.get_onboarding_open() && !window.get_settings_open() &&
         !window.get_sign_in_dialog_open() && !window.get_driver_setup_open() &&
         !api::start_waits_for_audio(window.get_meeting_start_state()) &&
         api::is_page(window.get_active_page(), api::MainPage::Meeting);
}

}  // namespace

void coach_start_check(bool& shown, store::SharedSettings& settings, const api::MainWindowWeak& window,
                       const std::function<bool()>& signed_in, const std::function<bool()>& session_running,
                       const std::function<bool()>& audio_setup_open) {
  if (shown) return;
  {
    std::lock_guard lock(settings.mutex);
    if (settings.settings.configuration_coach_complete) return;
  }
  const std::shared_ptr<api::MainWindow> strong = window.upgrade();
  if (!strong || !signed_in() || session_running() || audio_setup_open() || !window_idle_on_meeting_page(*strong)) {
    return;
  }
  strong->invoke_start_configuration_coach();
  if (strong->get_coach_visible()) shown = true;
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
                                                                   std::function<bool()> signed_in,
                                                                   std::function<bool()> session_running,
                                                                   std::function<bool()> audio_setup_open) {
  window->on_configuration_coach_done([settings] { complete_configuration_coach(*settings); });
  auto shown = std::make_shared<bool>(false);
  return timers.start_repeating(std::chrono::milliseconds(500),
                                [shown, settings, weak = api::MainWindowWeak(window), signed_in = std::move(signed_in),
                                 session_running = std::move(session_running),
                                 audio_setup_open = std::move(audio_setup_open)] {
                                  coach_start_check(*shown, *settings, weak, signed_in, session_running, audio_setup_open);
                                });
}

}  // namespace kelvra::app::workers
