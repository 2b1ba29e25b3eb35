/*
 * Brings the saved cable routes and listen source into line with what detection found, then
 * derives the routes to put in force. Reconciliation edits the settings in place and in a fixed
 * order: speak pair, empty listen pair, one-time default, fallback to system audio; later steps
 * see what earlier ones wrote. It saves only when a tracked field changed. Installing reconciles
 * first, so a failed save returns before the registry is touched.
 */
#include "app/cable/cable_routes.h"

#include <tuple>

namespace kelvra::app::cable {
namespace {

using audio_routing::CableStatusKind;
using audio_routing::WindowsAudioRoutes;
using audio_routing::WindowsCableDetection;

constexpr auto meeting_bus = store::ListenSourceSetting::Kind::MeetingBus;

// What reconciliation may change, to tell whether a save is due.
auto reconciled_fields(const store::Settings& settings) {
  // Ties references, not copies, so both settings must outlive the comparison. A change to a field
  // missing here would not cause a save on its own.
  return std::tie(settings.windows_audio, settings.listen_source, settings.windows_hifi_default_applied,
                  settings.windows_meeting_speaker_default_applied);
}

bool listen_cable_usable(const WindowsCableDetection& detection) {
  return detection.hifi_cable.kind == CableStatusKind::Ready && !detection.routes.listen_capture_id.empty();
}

bool saved_listen_pair_detected(const WindowsAudioRoutes& saved, const WindowsAudioRoutes& detected) {
  return saved.listen_render_id == detected.listen_render_id &&
         saved.listen_capture_id == detected.listen_capture_id;
}

void adopt_detected_listen_pair(WindowsAudioRoutes& saved, const WindowsAudioRoutes& detected) {
  saved.listen_render_id = detected.listen_render_id;
  saved.listen_capture_id = detected.listen_capture_id;
}

}  // namespace

Status reconcile_configured_routes(store::Settings& settings, const WindowsCableDetection& detection,
                                   store::SettingsStore& store) {
  // Copied before the first step: the steps below can switch automatic routes on and fill an empty
  // listen pair, which would hide what the settings held.
  const store::Settings before = settings;
  const WindowsAudioRoutes& detected = detection.routes;
  WindowsAudioRoutes& saved = settings.windows_audio;

  const bool speak_empty = saved.speak_render_id.empty() && saved.speak_capture_id.empty();
  // With automatic routes off, a speak pair with either id set is kept, whatever was detected.
  if ((settings.windows_audio_auto || speak_empty) && !detected.speak_render_id.empty()) {
    saved.speak_render_id = detected.speak_render_id;
    saved.speak_capture_id = detected.speak_capture_id;
    settings.windows_audio_auto = true;
  }

  if (saved.listen_render_id.empty() && saved.listen_capture_id.empty() && !detected.listen_render_id.empty()) {
    adopt_detected_listen_pair(saved, detected);
  }

  const bool defaults_decided =
      settings.windows_hifi_default_applied && settings.windows_meeting_speaker_default_applied;
  if (!defaults_decided && listen_cable_usable(detection)) {
    // With automatic off, saved capture A and detected capture B, nothing is adopted, yet both
    // flags are set below, so the default is not tried again.
    const bool follows_detection = before.windows_audio_auto || before.windows_audio.listen_capture_id.empty();
    const bool source_may_move = settings.listen_source.kind == meeting_bus || settings.listen_source.kind == store::ListenSourceSetting::Kind::System;
    if (source_may_move && (follows_detection || saved.listen_capture_id == detected.listen_capture_id)) {
      adopt_detected_listen_pair(saved, detected);
      settings.listen_source = store::ListenSourceSetting::meeting_bus();
    }
    settings.windows_hifi_default_applied = true;
    settings.windows_meeting_speaker_default_applied = true;
  }

  // Runs after the default, so a pair just adopted passes.
  if (settings.listen_source.kind == meeting_bus &&
      !(listen_cable_usable(detection) && saved_listen_pair_detected(saved, detected))) {
    settings.listen_source = store::ListenSourceSetting::system();
  }

  if (reconciled_fields(settings) == reconciled_fields(before)) return {};
  return store.save_settings(settings);
}

Status effective_audio_routes(store::Settings& settings, const WindowsCableDetection& detection, store::SettingsStore& store,
                              audio_routing::WindowsRouteRegistry& routes) {
  if (auto reconciled = reconcile_configured_routes(settings, detection, store); !reconciled) return reconciled;
  WindowsAudioRoutes effective = settings.windows_audio;
  // Clears only the copy: the saved pair stays in the settings and can match a later detection.
  if (!listen_cable_usable(detection) || !saved_listen_pair_detected(settings.windows_audio, detection.routes)) {
    effective.listen_render_id.clear();
    effective.listen_capture_id.clear();
  }
  return routes.install(effective);
}

}  // namespace kelvra::app::cable
