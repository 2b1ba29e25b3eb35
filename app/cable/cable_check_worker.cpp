/*
 * Brackets the signal test between two cable detections and accepts its result only if both give
 * the same signature. The settings are locked, changed and saved after that, and each early return
 * still reaches the callback as a Status.
 */
#include "app/cable/cable_check_worker.h"

#include <mutex>

#include "app/cable/cable_routes.h"
#include "audio-routing/cable_detection.h"

namespace kelvra::app::cable {
namespace {

Status check_cables(const CableWorkerContext& context) {
  const audio_routing::AudioRouting& routing = context.routing;
  auto first = audio_routing::detect_windows_cables(routing.cables, routing.controllers);
  if (!first) return fail(first.error());
  const std::string signature = audio_routing::cable_signature(*first);
  if (signature.empty()) return fail(ErrorKind::Refused, std::string(cables_not_ready_text));
  if (auto tested = context.signal_check(routing, first->routes); !tested) return tested;

  auto second = audio_routing::detect_windows_cables(routing.cables, routing.controllers);
  if (!second) return fail(second.error());
  if (audio_routing::cable_signature(*second) != signature) {
    return fail(ErrorKind::Refused, std::string(devices_changed_text));
  }

  // Taken only now, so the slow test does not hold up other users of the settings; held until the
  // routes are installed.
  std::lock_guard lock(context.settings->mutex);
  store::Settings& settings = context.settings->settings;
  // Comes before the overwrite below, because reconciliation reads the old routes and automatic
  // flag to decide whether the listen source may move.
  if (auto reconciled = reconcile_configured_routes(settings, *second, *context.store); !reconciled) return reconciled;
  settings.windows_audio = second->routes;
  settings.windows_audio_auto = true;
  settings.windows_cables_verified = signature;
  if (auto saved = context.store->save_settings(settings); !saved) {
    settings.windows_cables_verified.clear();
    return saved;
  }
  return effective_audio_routes(settings, *second, *context.store, routing.routes);
}

}  // namespace

void cable_check_worker(const CableWorkerContext& context, const CableWorkerDone& done) {
  done(check_cables(context));
}

}  // namespace kelvra::app::cable
