/*
 * Applies the user's choice of translation voice from the main window's pickers. A choice is made
 * in a copy of the settings, saved and then adopted, so a failed save leaves the old voice in
 * force. The Doubao and saved-clone handlers then push the picker rows again from the settings,
 * which undoes a refused selection on screen. A changed Qwen picker row also ends the current
 * session.
 */
#include "app/voices/voice_settings_handlers.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "api/qwen_cloned_voice.h"
#include "api/voice_catalog.h"
#include "app/voices/voice_settings_view.h"

namespace kelvra::app::voices {

namespace {


}  // namespace

std::optional<std::string_view> choose_saved_qwen_clone(store::SharedSettings& locked, const providers::EnvProviderKeys& keys,
                                                        const std::string& voice_id) {
  const std::vector<store::SavedQwenVoice>& clones = locked.settings.qwen_clones;
  auto saved = std::find_if(clones.begin(), clones.end(),
                            [&](const store::SavedQwenVoice& entry) { return entry.voice.voice_id == voice_id; });
  if (saved == clones.end()) return saved_voice_unavailable_text;
  // A clone that fitted when it was saved can fail here, since the scope comes from the settings
  // and keys in effect now.
  if (!api::validate_qwen_clone(saved->voice, current_qwen_voice_scope(locked.settings, keys))) {
    return saved_voice_mismatch_text;
  }
  store::Settings changed = locked.settings;
  changed.selected_qwen_clone = voice_id;
  // Changed in the same save as the clone id, so the stored settings never have the new clone
  // together with the real-time one.
  changed.qwen_realtime_clone = false;
  if (!locked.save(changed)) return voice_save_failed_text;
  locked.settings = std::move(changed);
  return std::nullopt;
}

void change_doubao_voice(api::MainWindow& window, const VoiceSettingsContext& context, int row) {
  // The range is checked while row is still signed; a negative row cast to size_t would become a
  // huge index.
  if (row < 0 || row >= static_cast<int>(api::doubao_voice_rows.size())) return;
  store::SharedSettings& shared = *context.settings;
  std::lock_guard settings_lock(shared.mutex);
  const VoiceHandlerSeams& seams = context.seams;
  if (context.meeting.running()) {
    // The window may already show the row the user clicked, so the saved choice is pushed back
    // before the refusal is shown.
    seams.voice_choice_rows(window, shared.settings);
    window.set_voice_settings_message(std::string(voice_change_while_running_text));
    return;
  }
  const std::string id(api::doubao_voice_rows[static_cast<std::size_t>(row)].id);
  // The same id still counts as a change while a saved clone is selected, because picking the
  // fixed voice has to clear that clone.
  if (id != shared.settings.doubao_voice || !shared.settings.selected_doubao_clone.empty()) {
    store::Settings changed = shared.settings;
    changed.doubao_voice = id;
    changed.selected_doubao_clone.clear();
    if (!shared.save(changed)) {
      seams.voice_choice_rows(window, shared.settings);
      window.set_voice_settings_message(std::string(voice_save_failed_text));
      return;
    }
    shared.settings = std::move(changed);
    refresh_voice_settings_ui(window, shared.settings, seams);
  }
  seams.voice_choice_rows(window, shared.settings);
  // Removes the text of an earlier refusal, also when the chosen row was already the saved one.
  window.set_voice_settings_message("");
}

void select_saved_voice(api::MainWindow& window, const VoiceSettingsContext& context, bool doubao,
                        const std::string& voice_id) {
  if (doubao) return;
  store::SharedSettings& shared = *context.settings;
  std::lock_guard settings_lock(shared.mutex);
  // A copy taken after the settings lock: the keys' lock is never held
  // across the save.
  const providers::EnvProviderKeys keys = context.personal_keys->get();
  std::optional<std::string_view> message;
  if (context.meeting.running()) {
    message = voice_change_while_running_text;
  } else {
    message = choose_saved_qwen_clone(shared, keys, voice_id);
    if (!message) refresh_saved_voice_rows(window, *context.provider, shared.settings, keys, context.seams);
  }
  window.set_voice_settings_message(std::string(message.value_or("")));
  // Runs after success and failure alike, so the picker ends on whatever the settings now hold.
  context.seams.voice_choice_rows(window, shared.settings);
}

void change_qwen_voice(api::MainWindow& window, const VoiceSettingsContext& context, int row) {
  bool changed = false;
  {
    store::SharedSettings& shared = *context.settings;
    std::lock_guard settings_lock(shared.mutex);
    // The seam expects the settings mutex to be held. The inner scope releases it before the
    // session is stopped below.
    changed = context.seams.save_voice_choice(window, shared, context.meeting.running(), row);
  }
  // False covers a refused, unchanged or unsaved choice; the session is left alone in all three
  // cases.
  if (!changed) return;
  // Read before the session is ended, so the notice is given the state from before the stop.
  const bool running = context.meeting.running();
  context.meeting.clear_pending();
  session::stop_both_directions(context.commands);
  context.meeting.session_ended(window, session::MeetingEnd::VoiceChanged);
  context.meeting.show_change_notice(window, running, "音色已更改，请重新开始翻译");
}

}  // namespace kelvra::app::voices
