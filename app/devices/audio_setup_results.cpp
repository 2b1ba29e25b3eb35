#include "app/devices/audio_setup_results.h"

#include <mutex>
#include <string>

#include "app/cable/cable_routes.h"
#include "app/devices/cable_status_view.h"
#include "app/devices/device_labels.h"
#include "app/window/session_status.h"
#include "base/log.h"

namespace kelvra::app::devices {

namespace {

using audio_routing::WindowsCableDetection;

constexpr std::string_view preflight_failed_zh =
    "音频准备失败，请在音频设备设置中重新检测 Hi-Fi Cable，或检查 Windows 声音设置后重试。";
constexpr std::string_view preflight_failed_en =
    "Audio preparation failed. Re-detect Hi-Fi Cable under Audio devices, or check Windows Sound settings, then "
    "retry.";
constexpr std::string_view configuration_failed_zh =
    "暂时未能完成配置。请关闭正在使用 Hi-Fi Cable 的应用后重试，也可以手动设置。";
constexpr std::string_view configuration_failed_en =
    "Couldn't complete setup. Close any apps using Hi-Fi Cable and try again, or use manual settings.";
constexpr std::string_view cable_test_passed_zh =
    "线路信号与隔离检测通过。请将会议软件的麦克风设为 CABLE Output，扬声器设为 Hi-Fi Cable Input。";
constexpr std::string_view cable_test_passed_en =
    "Cable signal and isolation check passed. Use CABLE Output as the meeting microphone and Hi-Fi Cable Input as "
    "its speaker.";

// Clears the verified signature, reconciles and installs the routes and
// saves, all under the settings lock; then writes the cable state from a
// copy with the lock released. A failed save keeps the new routes in memory.
Status apply_new_routes(api::MainWindow& window, const AudioSetupRoutes& setup,
                        const WindowsCableDetection& detection) {
  store::Settings shown;
  {
    std::lock_guard lock(setup.settings->mutex);
    store::Settings& settings = setup.settings->settings;
    settings.windows_cables_verified.clear();
    if (Status routes = cable::effective_audio_routes(settings, detection, *setup.store, setup.routes); !routes) return routes;
    if (Status saved = setup.store->save_settings(settings); !saved) return saved;
    shown = settings;
  }
  show_windows_audio_status(window, shown, detection);
  return {};
}

// Whether a preflight still belongs to the start that asked for it. The
// window's values are read before the settings lock is taken.
bool preflight_still_applies(api::MainWindow& window, const AudioSetupRoutes& setup,
                             const audio_routing::WindowsAudioRoutes& routes) {
  const bool account_and_page_unchanged =
      window.get_signed_in() && api::is_page(window.get_active_page(), api::MainPage::Meeting) &&
      window.get_service_index() == window.get_pending_start_service_index() &&
      window.get_managed_access() == window.get_pending_start_managed_access();
  std::lock_guard lock(setup.settings->mutex);
  const store::Settings& settings = setup.settings->settings;
  return settings.listen_source.kind == store::ListenSourceSetting::Kind::MeetingBus && settings.windows_audio == routes && account_and_page_unchanged;
}

void report_preflight_failure(api::MainWindow& window, std::string_view error) {
  log::failure("KELVRA_HIFI start_preflight_failed error={}", error);
  window.set_start_after_preflight(false);
  window.set_audio_preparing(false);
  window::show_status_note(window, "准备就绪");
  const std::string message = in_language(window.get_ui_english(), preflight_failed_zh, preflight_failed_en);
  window.set_audio_setup_message(message);
  window.set_notice_text(message);
}

}  // namespace

void apply_audio_preflight_result(api::MainWindow& window, const AudioSetupRoutes& setup,
                                  AudioPreflightOutcome outcome) {
  window.set_hifi_configuring(false);
  if (!window.get_start_after_preflight() ||
      static_cast<std::uint32_t>(window.get_preflight_generation()) != outcome.generation) {
    window.set_audio_preparing(false);
    return;
  }
  if (!outcome.result) return report_preflight_failure(window, outcome.result.error().user_text);
  if (!preflight_still_applies(window, setup, outcome.routes)) {
    return report_preflight_failure(window, selection_changed_text);
  }
  if (Status applied = apply_new_routes(window, setup, outcome.result.value()); !applied) {
    return report_preflight_failure(window, applied.error().user_text);
  }
  window.set_hifi_setup_failed(true);
  window.set_start_after_device_refresh(true);
  request_device_refresh(window, setup.refresh);
}

void apply_hifi_configuration_result(api::MainWindow& window, const AudioSetupRoutes& setup,
                                     Result<WindowsCableDetection> result) {
  window.set_audio_preparing(false);
  window.set_hifi_configuring(false);
  Status applied = result ? apply_new_routes(window, setup, result.value()) : Status(fail(result.error()));
  if (!applied) {
    log::failure("KELVRA_HIFI automatic_configuration_failed error={}", applied.error().user_text);
    window.set_audio_setup_message(
        in_language(window.get_ui_english(), configuration_failed_zh, configuration_failed_en));
    return;
  }
  window.set_hifi_setup_failed(true);
  request_device_refresh(window, setup.refresh);
}

void apply_driver_install_result(api::MainWindow& window, const DeviceRefresh& refresh, const Status& result) {
  window.set_driver_installing(false);
  if (!result) {
    log::failure("KELVRA_DRIVERS install unavailable: {}", result.error().user_text);
    window.set_virtual_devices_missing(true);
    const std::string text = "虚拟声卡安装失败：" + result.error().user_text;
    // The onboarding wizard's virtual-devices step shows it too.
    window.set_audio_setup_message(text);
    window.set_notice_text(text);
    return;
  }
  log::status("KELVRA_DRIVERS installed_on_startup=true");
  window.set_virtual_devices_missing(false);
  window.set_notice_text("");
  window::show_status_note(window, "虚拟声卡已安装，正在刷新设备");
  request_device_refresh(window, refresh);
}

void apply_cable_test_result(api::MainWindow& window, const DeviceRefresh& refresh, const Status& result) {
  window.set_audio_preparing(false);
  if (result) {
    window.set_routes_verified(true);
    window.set_notice_text("");
    window.set_cable_check_detail(in_language(window.get_ui_english(), cable_test_passed_zh, cable_test_passed_en));
  } else {
    window.set_routes_verified(false);
    window.set_notice_text(result.error().user_text);
  }
  request_device_refresh(window, refresh);
}

}  // namespace kelvra::app::devices
