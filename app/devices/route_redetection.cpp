/*
 * Writes the audio settings into one string, so that two sets of choices can be compared as text.
 */
#include "app/devices/route_redetection.h"

#include "app/store/settings_tables.h"

namespace kelvra::app::devices {

namespace {

std::string node_preference_name(store::NodePreference node) {
  switch (node) {
    case store::NodePreference::Shanghai:
      return "shanghai";
    case store::NodePreference::Singapore:
      return "singapore";
    case store::NodePreference::Auto:
      // Auto shares the return below with a value outside the enum, so the result is never empty.
      break;
  }
  return "auto";
}

}  // namespace

std::string audio_preferences_signature(const store::Settings& settings) {
  std::string signature;
  signature.reserve(128);
  signature += '[';
  // The routes are already JSON and go in unquoted, while the later texts pass through
  // json_string, which keeps a comma or quote in a device id from blurring two fields. Their order
  // is part of the signature.
  signature += store::write_windows_audio_routes(settings.windows_audio);
  for (const std::string& text :
       {listen_source_text(settings.listen_source), audio_routing::device_preference_text(settings.mic_source),
        audio_routing::device_preference_text(settings.listen_output), settings.provider}) {
    signature += ',';
    signature += store::json_string(text);
  }
  signature += ',';
  signature += store::json_string(std::string(store::access_mode_name(settings.access_mode)));
  signature += ',';
  signature += store::json_string(node_preference_name(settings.translation_node));
  signature += ']';
  return signature;
}

}  // namespace kelvra::app::devices
