/*
 * Copies the voice part of the settings into window properties. Neither refresh function keeps
 * state: each reads the settings it is given and overwrites what the window shows. The saved-rows
 * refresh picks the key and the clones of one provider, then ends in the general refresh, so the
 * pickers and both voice names are rewritten along with the rows. Both names come from one lookup
 * template, since the two clone lists differ only in where an entry keeps its id.
 */
#include "app/voices/voice_settings_view.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/voices/voice_clone_rows.h"
#include "base/unicode.h"

namespace kelvra::app::voices {

namespace {

constexpr const char* unavailable_english = "The saved voice is unavailable. Select another voice.";

// A key of nothing but white space counts as not set, just like a missing one.
bool key_present(const std::optional<std::string>& key) {
  return key && !trim_unicode_white_space(*key).empty();
}

// The empty id is handled before the search, so "nothing chosen" stays distinct from "chosen but
// no longer in the list". If two entries shared an id, the first one's name would be shown.
template <class Entries, class IdOf>
std::string selected_name(const Entries& entries, const std::string& selected, IdOf id_of, bool english) {
  if (selected.empty()) return {};
  auto found =
      std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return id_of(entry) == selected; });
  if (found != entries.end()) return found->name;
  return english ? unavailable_english : std::string(saved_voice_unavailable_text);
}

}  // namespace

api::QwenVoiceScope current_qwen_voice_scope(const store::Settings& settings, const providers::EnvProviderKeys& keys) {
  return {settings.qwen_region == "intl" ? api::QwenRegion::Intl : api::QwenRegion::Beijing,
          keys.qwen_workspace_id.value_or("")};
}

void refresh_voice_settings_ui(api::MainWindow& window, const store::Settings& settings, const VoiceHandlerSeams& seams) {
  seams.voice_choice_rows(window, settings);
  // The language is the one the window holds now, not the one in the settings.
  const bool english = window.get_ui_english();
  window.set_saved_voice_name(selected_name(
      settings.qwen_clones, settings.selected_qwen_clone,
      [](const store::SavedQwenVoice& entry) -> const std::string& { return entry.voice.voice_id; }, english));
  window.set_second_saved_voice_name(selected_name(
      settings.doubao_clones, settings.selected_doubao_clone,
      [](const store::SavedDoubaoVoice& entry) -> const std::string& { return entry.voice.speaker_id; }, english));
}

void refresh_saved_voice_rows(api::MainWindow& window, const ShownVoiceProvider& provider,
                              const store::Settings& settings, const providers::EnvProviderKeys& keys,
                              const VoiceHandlerSeams& seams) {
  if (provider.doubao) {
    window.set_voice_provider_key_configured(key_present(keys.doubao));
    window.set_saved_voice_rows(doubao_clone_rows(settings));
  } else {
    window.set_voice_provider_key_configured(key_present(keys.qwen));
    window.set_saved_voice_rows(qwen_clone_rows(settings, current_qwen_voice_scope(settings, keys)));
  }
  refresh_voice_settings_ui(window, settings, seams);
}

}  // namespace kelvra::app::voices
