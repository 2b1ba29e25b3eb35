/*
 * Decides whether a venue run may start by testing one condition after another and returning the
 * text of the first that fails; no text means no blocker.
 */
#include "app/venue/venue_start_blockers.h"

#include "app/venue/venue_settings.h"
#include "app/venue/venue_settings_checks.h"
#include "app/venue/venue_voice.h"
#include "base/redact.h"
#include "engine/failure_reason.h"
#include "providers/personal_key.h"

namespace kelvra::app::venue {

std::optional<std::string> venue_start_blockers(const VenueViewState& view, const store::Settings& settings,
                                                const providers::EnvProviderKeys& keys, bool managed) {
  // Comes first because the device and output checks below read the same catalog and would
  // otherwise blame the user's choice for a failed listing.
  if (!view.catalog_error.empty()) return view.catalog_error;
  const store::VenueSettings effective = effective_venue_settings(settings);
  if (!find_device_for_choice(view.catalog.inputs, view.catalog.default_input, effective.input)) {
    return std::string("请选择可用的采集设备");
  }
  if (auto outputs = validate_venue_outputs(effective, view.catalog); !outputs) return outputs.error();
  // A managed run skips this block, as it needs neither a personal key nor the user's own
  // workspace.
  if (!managed) {
    const providers::ProviderKind kind = venue_output_provider_kind(effective);
    if (!has_personal_key(keys, kind)) {
    return std::string("请配置当前服务的 API Key");
  }
    // Reached once the key is present, so a missing key is reported before an unsaved workspace.
    if (kind == providers::ProviderKind::QwenLiveTranslate && view.workspace->save != session::WorkspaceSave::Saved) {
    return std::string("请检查北京业务空间 ID 或 API URL");
  }
  }
  if (!validate_venue_language_voice(effective)) {
    return std::string("请选择当前模型与音色支持的目标语言");
  }
  // The error text is redacted before it is worded as a notice, because this string is shown to
  // the user.
  if (auto voice = check_venue_voice(managed, settings, keys); !voice) {
    return engine::refusal_notice_text(redact_secrets(voice.error().user_text));
  }
  return std::nullopt;
}

bool venue_key_ready(const store::Settings& settings, const providers::EnvProviderKeys& keys, bool managed) {
  return managed || has_personal_key(keys, venue_output_provider_kind(settings.venue));
}

}  // namespace kelvra::app::venue
