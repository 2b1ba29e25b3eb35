#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "api/main_window.h"
#include "app/session/guarded.h"
#include "app/session/meeting_actions.h"
#include "app/session/session_commands.h"
#include "app/store/shared_settings.h"
#include "app/voices/shown_voice_provider.h"
#include "app/voices/voice_handler_seams.h"
#include "providers/provider_factory.h"

// The translation-voice choices of the main window: the Doubao voice, the
// Qwen voice and a saved Qwen clone from the picker. Plain handler bodies:
// the installer runs them on the UI thread with the window it upgraded.
// Lock order: settings, then the personal keys.
namespace kelvra::app::voices {

struct VoiceSettingsContext {
  std::shared_ptr<store::SharedSettings> settings;
  // The personal keys in effect (the session loop's).
  std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> personal_keys;
  // A changed Qwen voice stops both directions, so the next start uses it.
  session::SessionCommands commands;
  session::MeetingActions meeting;
  VoiceHandlerSeams seams;
  // The voice manager's provider, whose saved rows a chosen clone refreshes.
  std::shared_ptr<const ShownVoiceProvider> provider = std::make_shared<const ShownVoiceProvider>();
};

// Row 0 the real-time clone, 1 and 2 the fixed voices; other rows do
// nothing. Refused while translation runs; the picker is always put back on
// the saved choice and voice_settings_message tells what happened.
void change_doubao_voice(api::MainWindow& window, const VoiceSettingsContext& context, int row);

// A saved Qwen clone chosen in the picker (`doubao` true does nothing: saved
// Doubao clones are not chosen there).
void select_saved_voice(api::MainWindow& window, const VoiceSettingsContext& context, bool doubao,
                        const std::string& voice_id);

// The Qwen picker's row through save_voice_choice; a saved change clears the
// pending starts, stops both directions and asks the user to start again.
void change_qwen_voice(api::MainWindow& window, const VoiceSettingsContext& context, int row);

// Makes the saved Qwen clone `voice_id` the translation voice (no real-time
// clone) when it exists and fits the current model, region and workspace.
// The caller holds `locked.mutex`; the settings are replaced only after a
// successful save. Gives the failure text, or nothing once saved.
std::optional<std::string_view> choose_saved_qwen_clone(store::SharedSettings& locked, const providers::EnvProviderKeys& keys,
                                                        const std::string& voice_id);

}  // namespace kelvra::app::voices
