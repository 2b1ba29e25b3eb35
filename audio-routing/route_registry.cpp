/*
 * Keeps the one set of cable routes under a reader/writer lock: install() replaces it alone, while
 * current() and contains_endpoint() may read side by side. An exception during install() sets a
 * flag that nothing here clears, and from then on every call reports failure or false.
 */
#include "audio-routing/route_registry.h"

#include <mutex>

namespace kelvra::audio_routing {
namespace {

constexpr const char* poisoned = "Windows audio route registry poisoned";

}  // namespace

Status WindowsRouteRegistry::install(const WindowsAudioRoutes& routes) {
  std::unique_lock lock(mutex_);
  if (damaged_) return fail(ErrorKind::Internal, poisoned);
  // The old routes go whatever happens next.
  routes_.reset();
  try {
    // Installing an empty set is how the routes are removed; the reset above has already done it.
    if (routes == WindowsAudioRoutes{}) return {};
    auto valid = validate_windows_routes(routes);
    if (!valid) return valid;
    routes_ = routes;
    return {};
  } catch (...) {
    // Copying the id strings can throw, for instance when memory runs out. The reset then makes
    // sure that no partly written set remains.
    damaged_ = true;
    routes_.reset();
    return fail(ErrorKind::Internal, poisoned);
  }
}

Result<WindowsAudioRoutes> WindowsRouteRegistry::current() const {
  std::shared_lock lock(mutex_);
  if (damaged_) return fail(ErrorKind::Internal, poisoned);
  if (!routes_) {
    return fail(ErrorKind::NotSupported,
                "Open Settings > Audio devices to detect VB-CABLE and follow the Hi-Fi Cable setup guide; "
                "system/app capture remains available");
  }
  return *routes_;
}

bool WindowsRouteRegistry::contains_endpoint(std::string_view id) const {
  std::shared_lock lock(mutex_);
  return !damaged_ && routes_ && routes_contain_endpoint(*routes_, id);
}

WindowsRouteRegistry& process_windows_routes() {
  // Allocated once on first use, which C++ makes thread-safe, and not deleted, so code that runs
  // during process exit can still use it.
  static auto* registry = new WindowsRouteRegistry();
  return *registry;
}

}  // namespace kelvra::audio_routing
