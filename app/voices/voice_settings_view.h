#pragma once

#include "api/main_window.h"
#include "api/qwen_cloned_voice.h"
#include "app/store/settings.h"
#include "app/voices/shown_voice_provider.h"
#include "app/voices/voice_handler_seams.h"
#include "providers/provider_factory.h"

// What the window shows of the voice part of the settings. UI thread; the
// caller holds the settings lock (and, for the saved rows, read the keys
// after it).
namespace kelvra::app::voices {

// Where a saved Qwen clone must live to be used now: the settings' region
// (Beijing unless exactly "intl") and the workspace id of the keys in effect.
api::QwenVoiceScope current_qwen_voice_scope(const store::Settings& settings, const providers::EnvProviderKeys& keys);

// The pickers through `voice_choice_rows`, then saved_voice_name and
// second_saved_voice_name: empty without a selected clone, its saved name,
// or the unavailable text in the interface language when none has that id.
void refresh_voice_settings_ui(api::MainWindow& window, const store::Settings& settings, const VoiceHandlerSeams& seams);

// The voice manager's rows for the provider it shows: whether that
// provider's key is set (not blank), the saved clones judged for use now,
// then refresh_voice_settings_ui.
void refresh_saved_voice_rows(api::MainWindow& window, const ShownVoiceProvider& provider,
                              const store::Settings& settings, const providers::EnvProviderKeys& keys,
                              const VoiceHandlerSeams& seams);

}  // namespace kelvra::app::voices
