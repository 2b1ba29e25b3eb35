#include "app/venue/venue_start_blockers.h"

#include "app/venue/venue_settings.h"
#include "app/venue/venue_settings_checks.h"
#include "app/venue/venue_voice.h"
#include "base/redact.h"
#include "providers/personal_key.h"

namespace kelvra::app::venue {
namespace {

std::string text(bool english, const char* chinese, const char* english_text) {
  return english ? english_text : chinese;
}

}  // namespace

std::optional<std::string> venue_start_blockers(const api::MainWindow& window, const VenueViewState& view,
                                                const store::Settings& settings, const providers::EnvProviderKeys& keys,
                                                bool managed) {
  const bool english = window.get_ui_english();
  if (!view.catalog_error.empty()) return view.catalog_error;
  const store::VenueSettings effective = effective_venue_settings(settings);
  if (!find_device_for_choice(view.catalog.inputs, view.catalog.default_input, effective.input)) {
    return text(english, "请选择可用的采集设备", "Select an available capture device");
  }
  if (auto outputs = validate_venue_outputs(effective, view.catalog, english); !outputs) return outputs.error();
  if (!managed) {
    const providers::ProviderKind kind = venue_output_provider_kind(effective);
    if (!has_personal_key(keys, kind)) {
      return text(english, "请配置当前服务的 API Key", "Configure an API Key for this service");
    }
    if (kind == providers::ProviderKind::QwenLiveTranslate && window.get_workspace_id_status() != 0) {
      return text(english, "请检查北京业务空间 ID 或 API URL", "Check the Beijing workspace ID or API URL");
    }
  }
  if (!validate_venue_language_voice(effective)) {
    return text(english, "请选择当前模型与音色支持的目标语言",
                "Choose a target language supported by the selected service and voice");
  }
  if (auto voice = venue_voice_check(effective, settings, keys); !voice) {
    return redact_secrets(voice.error().user_text);
  }
  return std::nullopt;
}

bool venue_key_ready(const store::Settings& settings, const providers::EnvProviderKeys& keys, bool managed) {
  return managed || has_personal_key(keys, venue_output_provider_kind(settings.venue));
}

}  // namespace kelvra::app::venue
