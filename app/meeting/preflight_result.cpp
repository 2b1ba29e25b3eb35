#include "app/meeting/preflight_result.h"

#include <mutex>

#include "app/devices/device_refresh.h"

namespace kelvra::app::meeting {
namespace {

// The settings still route the other side through the meeting bus on the
// routes the preflight prepared.
bool same_audio(const devices::AudioSetupRoutes& setup, const audio_routing::WindowsAudioRoutes& routes) {
  std::lock_guard lock(setup.settings->mutex);
  const store::Settings& settings = setup.settings->settings;
  return settings.listen_source.kind == store::ListenSourceSetting::Kind::MeetingBus && settings.windows_audio == routes;
}

}  // namespace

void apply_audio_preflight_result(api::MainWindow& window, MeetingStart& start, const devices::AudioSetupRoutes& setup,
                                  AudioPreflightOutcome outcome) {
  if (!start.preflight_current(outcome.generation)) return start.stale_preflight_returned(window);
  start.preflight_returned(window);
  if (!outcome.result) return start.fail_preflight(window, outcome.result.error().user_text, outcome.server);
  // The window's values are read before the settings lock is taken.
  const bool same_start = start.same_start_asked(outcome.asked_now);
  if (!same_audio(setup, outcome.routes) || !same_start) return start.fail_preflight(window, selection_changed_text);
  if (Status applied = devices::apply_new_routes(window, setup, outcome.result.value()); !applied) {
    return start.fail_preflight(window, applied.error().user_text);
  }
  window.set_hifi_setup_failed(true);
  start.wait_for_device_refresh(window);
  devices::request_device_refresh(window, setup.refresh);
}

}  // namespace kelvra::app::meeting
