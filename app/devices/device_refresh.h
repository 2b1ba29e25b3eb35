#pragma once

#include <memory>
#include <string_view>

#include "api/main_window.h"
#include "app/workers/audio_catalog.h"
#include "base/result.h"

namespace kelvra::app::devices {

class CatalogAnswerWait;

inline constexpr std::string_view catalog_worker_missing_text = "音频列表工作线程不可用";

// Whether a refresh that the window shows as under way still awaits its
// answer, and whether the user asked for it as a detection, whose outcome
// the setup guide reports. UI thread only.
struct ShownRefresh {
  bool awaited = false;
  bool detection_pending = false;
  // The setup message is a failed refresh's, which the next listing that
  // works takes down.
  bool failure_shown = false;
};

// How new device lists are asked for: the catalog worker answers, its drain
// applies the rows. Either part may be absent (null): without the worker
// nothing can be asked; without the wait the caller drains on its own.
// Copies share the shown refresh.
struct DeviceRefresh {
  std::shared_ptr<workers::AudioCatalogWorker> catalog{};
  std::shared_ptr<CatalogAnswerWait> answers{};
  std::shared_ptr<ShownRefresh> shown = std::make_shared<ShownRefresh>();
};

// Asks the worker and, when it took the request, starts the drain.
Status ask_for_device_lists(const DeviceRefresh& refresh);

// Shows the outcome of a request: refreshing, or why nothing was asked.
void show_device_refresh_request(api::MainWindow& window, const DeviceRefresh& refresh, const Status& requested);

// Both, for a window that lives. UI thread.
void request_device_refresh(api::MainWindow& window, const DeviceRefresh& refresh);

}  // namespace kelvra::app::devices
