/*
 * Turns the stored voice settings into provider options, or refuses a Qwen choice that cannot
 * work. The provider kind picks the path: Doubao falls back silently, Qwen goes through
 * qwen_selection(), and the other two get default options.
 */
#include "app/session/voice_selection.h"

#include <algorithm>
#include <string_view>

#include "api/doubao_voices.h"
#include "api/qwen_cloned_voice.h"
#include "engine/engine_failure_texts.h"

namespace kelvra::app::session {

namespace {

// Only the exact text "intl" selects Intl; an empty, unknown or differently cased value means
// Beijing.
api::QwenRegion qwen_region_of(const store::Settings& settings) {
  return settings.qwen_region == "intl" ? api::QwenRegion::Intl : api::QwenRegion::Beijing;
}

Result<providers::ProviderOptions> qwen_selection(const store::Settings& settings, const providers::EnvProviderKeys& keys) {
  providers::ProviderOptions options;
  options.qwen_voice = settings.qwen_voice;
  options.qwen_realtime_clone = settings.qwen_realtime_clone;
  options.qwen_region = qwen_region_of(settings);
  // Without a selected clone there is nothing to conflict or to look up, so the real-time switch
  // is accepted as set.
  if (settings.selected_qwen_clone.empty()) return options;
  // Checked before the lookup, so a conflict is reported even when the selected clone is also
  // missing.
  if (settings.qwen_realtime_clone) {
    return fail(ErrorKind::InvalidInput, std::string(engine::voice_modes_conflict_text));
  }
  auto saved = std::find_if(settings.qwen_clones.begin(), settings.qwen_clones.end(), [&](const store::SavedQwenVoice& entry) {
    return entry.voice.voice_id == settings.selected_qwen_clone;
  });
  if (saved == settings.qwen_clones.end()) {
    return fail(ErrorKind::InvalidInput, std::string(engine::saved_qwen_clone_missing_text));
  }
  // An absent workspace in the keys becomes an empty text, which matches a voice saved without
  // one. The region is the one the options carry, so the clone is checked against where the
  // session will run.
  const api::QwenVoiceScope scope{qwen_region_of(settings), keys.qwen_workspace_id.value_or("")};
  if (auto checked = api::validate_qwen_clone(saved->voice, scope); !checked) return fail(checked.error());
  // Set only after the check, so options never leave here with an unchecked clone.
  options.qwen_clone = saved->voice;
  return options;
}

}  // namespace

Result<providers::ProviderOptions> validate_voice_selection(providers::ProviderKind kind, const store::Settings& settings,
                                                            const providers::EnvProviderKeys& keys) {
  switch (kind) {
    case providers::ProviderKind::DoubaoAst: {
      providers::ProviderOptions options;
      // Any other text asks for the real-time clone of the speaker's voice.
      options.doubao_voice = api::is_builtin_doubao_voice(settings.doubao_voice) ? settings.doubao_voice : std::string();
      return options;
    }
    case providers::ProviderKind::QwenLiveTranslate: return qwen_selection(settings, keys);
    case providers::ProviderKind::GeminiLiveTranslate:
    case providers::ProviderKind::OpenAiTranslate: break;
  }
  // Reached by the kinds without a voice choice; whatever voices the settings hold are not passed
  // on.
  return providers::ProviderOptions{};
}

}  // namespace kelvra::app::session
