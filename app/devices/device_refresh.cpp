/*
 * Asks the catalog worker for new device lists and shows on the window whether the request was
 * taken. Asking touches no window, so it also works when none is left; showing records the outcome
 * in the ShownRefresh that copies of the DeviceRefresh share.
 */
#include "app/devices/device_refresh.h"

#include <string>
#include <utility>

#include "app/devices/catalog_drain.h"
#include "app/devices/device_catalog.h"

namespace kelvra::app::devices {

Status ask_for_device_lists(const DeviceRefresh& refresh) {
  if (!refresh.catalog) return fail(ErrorKind::Closed, std::string(catalog_worker_missing_text));
  auto request = workers::request_device_catalog(*refresh.catalog);
  if (!request) return fail(std::move(request).error());
  if (refresh.answers) refresh.answers->requested(*request);
  return {};
}

void show_device_refresh_request(api::MainWindow& window, const DeviceRefresh& refresh, const Status& requested) {
  refresh.shown->awaited = requested.ok();
  if (requested) {
    window.set_devices_refreshing(true);
    window.set_audio_setup_message("");
    refresh.shown->failure_shown = false;
    return;
  }
  const std::string& text = requested.error().user_text;
  window.set_devices_refreshing(false);
  // A request that was not taken gets no answer, so a pending detection has to end here, with the
  // error as its result; otherwise the window would go on showing it as pending.
  refresh.shown->detection_pending = false;
  window.set_device_detection_pending(false);
  window.set_device_detection_result(text);
  window.set_audio_setup_message(text);
  refresh.shown->failure_shown = true;
  window.set_notice_text(text);
}

void request_device_refresh(api::MainWindow& window, const DeviceRefresh& refresh) {
  show_device_refresh_request(window, refresh, ask_for_device_lists(refresh));
}

}  // namespace kelvra::app::devices
