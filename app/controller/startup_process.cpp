#include <utility>

#include "api/main_window_texts.h"
#include "app/cable/cable_routes.h"
#include "app/controller/startup_steps.h"
#include "app/store/credentials_store.h"
#include "audio-routing/audio_host_path.h"
#include "audio-routing/cable_detection.h"
#include "audio-routing/device_lists.h"
#include "base/log.h"
#include "base/unicode.h"

namespace kelvra::app::controller {
namespace {

std::optional<std::string> apply_detected_routes(store::Settings& settings, store::SettingsStore& store,
                                                 const audio_routing::AudioRouting& routing) {
  auto detection = audio_routing::detect_windows_cables(routing.cables, routing.controllers);
  if (!detection) return detection.error().user_text;
  if (Status applied = cable::effective_audio_routes(settings, *detection, store, routing.routes); !applied) {
    return applied.error().user_text;
  }
  return std::nullopt;
}

}  // namespace

ProcessStart read_process_start(std::vector<std::string> arguments, const StartupParts& parts) {
  ProcessStart start;
  start.arguments = std::move(arguments);
  const api::MainWindowTexts texts;
  start.store = std::make_shared<store::SettingsStore>(parts.environment, parts.clock);
  start.settings = start.store->load_settings();
  start.cable_failure = apply_detected_routes(start.settings, *start.store, parts.routing);

  if (parts.user_key_gate != nullptr) {
    start.credentials_await_key = true;
  } else if (auto loaded = store::load_credentials(parts.environment, parts.secrets)) {
    start.stored_keys = std::move(*loaded);
  } else {
    log::failure("KELVRA_CREDENTIALS file unreadable: {}", loaded.error().user_text);
    start.credentials_readable = false;
  }

  log::status(api::log_ui_provider_texts(texts));
  const auto inputs = audio_routing::input_devices_or_empty(parts.routing);
  const auto outputs = audio_routing::output_devices_or_empty(parts.routing);
  log::status("KELVRA_DEVICES speak_inputs={} listen_outputs={}", inputs.size(), outputs.size());
  start.audio_host = audio_routing::audio_host_path(parts.environment, parts.program_path());
  log::status("KELVRA_HELPER {}", utf8_lossy(start.audio_host.string()));
  return start;
}

}  // namespace kelvra::app::controller
