#include "app/devices/audio_setup_results.h"

#include <mutex>
#include <string>

#include "api/runtime_text.h"
#include "app/cable/cable_routes.h"
#include "app/devices/cable_status_view.h"
#include "app/devices/device_catalog.h"
#include "app/devices/device_labels.h"
#include "base/log.h"

namespace kelvra::app::devices {

namespace {

using audio_routing::WindowsCableDetection;

// Written in Chinese; the window shows them in its language.
constexpr std::string_view configuration_failed_text =
    "暂时未能完成配置。请关闭正在使用 Hi-Fi Cable 的应用后重试，也可以手动设置。";
constexpr std::string_view cable_test_passed_text =
    "线路信号与隔离检测通过。请将会议软件的麦克风设为 CABLE Output，扬声器设为 Hi-Fi Cable Input。";

}  // namespace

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
  // Its callers end the configuration that found these routes first.
  show_windows_audio_status(window, *setup.state, shown, detection);
  return {};
}

void apply_hifi_configuration_result(api::MainWindow& window, AudioRouteState& routes, const AudioSetupRoutes& setup,
                                     Result<WindowsCableDetection> result) {
  show_audio_preparing(window, routes, false);
  routes.hifi_configuring = false;
  window.set_hifi_configuring(false);
  Status applied = result ? apply_new_routes(window, setup, result.value()) : Status(fail(result.error()));
  if (!applied) {
    log::failure("KELVRA_HIFI automatic_configuration_failed error={}", applied.error().user_text);
    window.set_audio_setup_message(std::string(configuration_failed_text));
    return;
  }
  window.set_hifi_setup_failed(true);
  request_device_refresh(window, setup.refresh);
}

void apply_driver_install_result(api::MainWindow& window, AudioRouteState& state, const DeviceRefresh& refresh,
                                 const Status& result) {
  state.driver_installing = false;
  window.set_driver_installing(false);
  if (!result) {
    log::failure("KELVRA_DRIVERS install unavailable: {}", result.error().user_text);
    show_virtual_devices_missing(window, state, true);
    window.set_notice_text("");
    const std::string text = api::phrase("虚拟声卡安装失败：{0}", false, {result.error().user_text});
    // On the devices card of the main view, and on the onboarding wizard's
    // virtual-devices step.
    window.set_driver_install_failure(text);
    window.set_audio_setup_message(text);
    return;
  }
  log::status("KELVRA_DRIVERS installed_on_startup=true");
  show_virtual_devices_missing(window, state, false);
  window.set_driver_install_failure("");
  window.set_notice_text("");
  request_device_refresh(window, refresh);
}

void apply_cables_restored(api::MainWindow& window, const AudioRouteState& state, const DeviceRefresh& refresh) {
  if (state.driver_installing) return;
  request_device_refresh(window, refresh);
}

void apply_cable_test_result(api::MainWindow& window, AudioRouteState& state, const DeviceRefresh& refresh,
                             const Status& result) {
  show_audio_preparing(window, state, false);
  if (result) {
    window.set_routes_verified(true);
    window.set_notice_text("");
    window.set_cable_check_detail(std::string(cable_test_passed_text));
  } else {
    window.set_routes_verified(false);
    window.set_notice_text(result.error().user_text);
  }
  request_device_refresh(window, refresh);
}

}  // namespace kelvra::app::devices
