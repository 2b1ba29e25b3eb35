#pragma once

#include <optional>
#include <shared_mutex>
#include <string_view>

#include "audio-routing/windows_audio_routes.h"
#include "base/result.h"

namespace kelvra::audio_routing {

// The cable routes in force: empty, or one valid set. Readers get copies.
// Thread-safe; the lock is held only to copy or compare texts, never while
// a device is listed or opened.
class WindowsRouteRegistry {
 public:
  // Empties the registry, then stores `routes` when they are valid. All four
  // ids empty leaves it empty and succeeds; invalid routes fail with the
  // validation text and leave it empty too. A damaged registry fails with
  // "Windows audio route registry poisoned".
  Status install(const WindowsAudioRoutes& routes);

  // The routes in force, the setup-guide hint when there are none, or the
  // poisoned text.
  Result<WindowsAudioRoutes> current() const;

  // Whether `id` is one of the routes in force; false when empty or damaged.
  bool contains_endpoint(std::string_view id) const;

 private:
  mutable std::shared_mutex mutex_;
  std::optional<WindowsAudioRoutes> routes_;
  bool damaged_ = false;
};

// The process-wide registry; never destroyed.
WindowsRouteRegistry& process_windows_routes();

}  // namespace kelvra::audio_routing
