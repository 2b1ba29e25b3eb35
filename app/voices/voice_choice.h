#pragma once

#include <functional>
#include <memory>

#include "api/main_window.h"
#include "app/store/settings.h"
#include "app/store/shared_settings.h"
#include "app/voices/voice_handler_seams.h"
#include "app/voices/voice_settings_handlers.h"

// The translation-voice pickers of the settings and the Qwen picker's
// choice. UI thread; the caller holds the settings lock.
namespace kelvra::app::voices {

// Both pickers from the system voice catalog in the interface language:
// labels, ids, the chosen rows and the clone flags; Doubao's voice pages
// stay closed.
void voice_choice_rows(api::MainWindow& window, const store::Settings& settings);

// The Qwen picker's row: 0-5 the system voices, 6 the real-time clone of the
// current voice; other rows do nothing. Refused while translation runs (the
// pickers are put back). A changed choice is saved and only then adopted
// into `locked.settings`; true only then.
bool save_voice_choice(api::MainWindow& window, store::SharedSettings& locked, bool meeting_running, int position);

// The seams this code fills, beside the voice creation's receipt check.
VoiceHandlerSeams voice_handler_seams(
    std::function<Status(store::CreationReceipt&, const api::DoubaoVoiceStatus&)> validate_creation_receipt);

// Installs the handler of select_saved_voice (a saved Qwen clone chosen in
// the picker). The callback holds the window only weakly.
void install_venue_settings_handler(const std::shared_ptr<api::MainWindow>& window,
                                    std::shared_ptr<const VoiceSettingsContext> context);

}  // namespace kelvra::app::voices
