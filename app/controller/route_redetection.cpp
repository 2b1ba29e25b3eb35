/*
 * Turns fresh cable detection into the routes in force, and condenses the audio choices in the
 * settings into one comparable string. The two functions share no state and both work on the
 * caller's Settings.
 */
#include "app/controller/route_redetection.h"

#include "app/cable/cable_routes.h"
#include "app/store/settings_tables.h"
#include "audio-routing/cable_detection.h"

namespace kelvra::app {

namespace {

// Auto leaves the switch for the last return, which also takes a value outside the enum, so the
// signature has a node name in every case.
std::string node_preference_name(NodePreference node) {
  switch (node) {
    case NodePreference::Shanghai:
      return "shanghai";
    case NodePreference::Singapore:
      return "singapore";
    case NodePreference::Auto:
      break;
  }
  return "auto";
}

}  // namespace

Status redetect_and_apply_routes(Settings& settings, SettingsStore& store,
                                 const audio_routing::AudioRouting& routing) {
  auto detection = audio_routing::detect_windows_cables(routing.cables, routing.controllers);
  // Leaves before the settings, the store or the routes are handed on, so a failed detection
  // changes none of them.
  if (!detection) return fail(std::move(detection).error());
  return effective_audio_routes(settings, *detection, store, routing.routes);
}

// The order of the fields is part of the signature: with two swapped, unchanged settings would no
// longer match a signature built earlier.
std::string audio_preferences_signature(const Settings& settings) {
  std::string signature;
  signature.reserve(128);
  signature += '[';
  signature += write_windows_audio_routes(settings.windows_audio);
  for (const std::string* text :
       {&settings.listen_source, &settings.mic_source, &settings.listen_output, &settings.provider}) {
    signature += ',';
    signature += json_string(*text);
  }
  signature += ',';
  signature += json_string(std::string(access_mode_name(settings.access_mode)));
  signature += ',';
  signature += json_string(node_preference_name(settings.translation_node));
  signature += ']';
  return signature;
}

}  // namespace kelvra::app
