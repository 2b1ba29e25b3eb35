/*
 * Fills the voice pickers from the settings and carries out a choice in the Qwen picker.
 * voice_choice_rows only copies settings to the window, so save_voice_choice also uses it to put
 * the pickers back after a refusal or a failed save. voice_handler_seams hands both functions to
 * the other voice code as callbacks, and the refresh after a successful save receives them the
 * same way.
 */
#include "app/voices/voice_choice.h"

#include <array>
#include <string_view>
#include <utility>

#include "api/voice_catalog.h"
#include "app/voices/system_voice_catalog.h"
#include "app/voices/voice_settings_view.h"
#include "app/window/window_guarded.h"

namespace kelvra::app::voices {
namespace {

// The highest valid position; each one below it is an index into qwen_voice_rows.
constexpr int realtime_position = static_cast<int>(api::qwen_realtime_row);

}  // namespace

void voice_choice_rows(api::MainWindow& window, const store::Settings& settings) {
  const SystemVoiceCatalog catalog = system_voice_catalog(settings, window.get_ui_english());
  window.set_qwen_voice_labels(catalog.qwen_labels);
  window.set_qwen_voice_ids(catalog.qwen_ids);
  window.set_doubao_voice_labels(catalog.doubao_labels);
  window.set_doubao_voice_ids(catalog.doubao_ids);
  window.set_qwen_voice_index(catalog.qwen_selected);
  window.set_doubao_voice_index(catalog.doubao_selected);
  window.set_qwen_realtime_clone_selected(catalog.qwen_realtime_selected);
  window.set_doubao_clone_voice(catalog.doubao_clone_voice);
  window.set_doubao_voice_pages_allowed(false);
}

bool save_voice_choice(api::MainWindow& window, store::SharedSettings& locked, bool meeting_running, int position) {
  // This check protects the array access below and comes before the running check, so an unknown
  // row changes nothing on the window, not even the message.
  if (position < 0 || position > realtime_position) return false;
  if (meeting_running) {
    voice_choice_rows(window, locked.settings);
    window.set_voice_settings_message(std::string(voice_change_while_running_text));
    return false;
  }
  const bool realtime = position == realtime_position;
  // The real-time row has no voice id of its own and keeps the stored one: with Ethan stored,
  // picking it gives Ethan with the real-time flag on.
  const std::string name =
      realtime ? locked.settings.qwen_voice : std::string(api::qwen_voice_rows[static_cast<std::size_t>(position)].id);
  // All three parts must agree. Picking the stored voice again while a saved clone is selected is
  // still a change, because the clone has to be cleared.
  if (name == locked.settings.qwen_voice && realtime == locked.settings.qwen_realtime_clone &&
      locked.settings.selected_qwen_clone.empty()) {
    window.set_voice_settings_message("");
    return false;
  }
  // Edits go to a copy, so a failed save leaves the locked settings as they were.
  store::Settings changed = locked.settings;
  changed.qwen_voice = name;
  changed.qwen_realtime_clone = realtime;
  changed.selected_qwen_clone.clear();
  if (!locked.save(changed)) {
    voice_choice_rows(window, locked.settings);
    window.set_voice_settings_message(std::string(voice_save_failed_text));
    return false;
  }
  locked.settings = std::move(changed);
  // Must follow the assignment, since it draws from the locked settings. The receipt check is left
  // empty here, and calling an empty std::function throws, so the refresh must not use it.
  refresh_voice_settings_ui(window, locked.settings, voice_handler_seams({}));
  window.set_voice_settings_message("");
  return true;
}

VoiceHandlerSeams voice_handler_seams(
    std::function<Status(store::CreationReceipt&, const api::DoubaoVoiceStatus&)> validate_creation_receipt) {
  return {voice_choice_rows, save_voice_choice, std::move(validate_creation_receipt)};
}

void install_venue_settings_handler(const std::shared_ptr<api::MainWindow>& window,
                                    std::shared_ptr<const VoiceSettingsContext> context) {
  // The callback shares ownership of the context, which therefore lives at least as long as the
  // handler is installed.
  window->on_select_saved_voice(
      window::window_guarded(window, [context = std::move(context)](api::MainWindow& w, bool doubao, const std::string& id) {
        select_saved_voice(w, *context, doubao, id);
      }));
}

}  // namespace kelvra::app::voices
