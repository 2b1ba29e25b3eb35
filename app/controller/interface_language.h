#pragma once

#include <functional>
#include <memory>

#include "api/main_window.h"
#include "app/history/records_page.h"
#include "app/history/session_archive.h"
#include "app/store/shared_settings.h"
#include "app/window/window_start_values.h"

namespace kelvra::app::controller {

// What switching the interface language reaches besides the window.
struct InterfaceLanguageInputs {
  std::shared_ptr<store::SharedSettings> settings;
  window::SelectTranslationLanguage select_translation_language;
  // Rewrites the device pickers and the meeting device labels in the
  // given language.
  std::function<void(api::MainWindow&, bool english)> rebuild_device_texts;
  std::shared_ptr<history::SharedSessionHistory> history;  // none: no records to rebuild
  std::shared_ptr<const history::RecordSelection> selection{};  // none: no record to show again, no search
  std::shared_ptr<history::RecordsMessage> records_message = std::make_shared<history::RecordsMessage>();
};

// Switches the toolkit's catalogue, saves the choice (a failure is logged,
// the choice stays for this run) and writes again the texts the program
// put into the window: pickers, meeting labels, the running meeting's
// captions, the record lists (history, recent sessions, API usage) and the
// selected record. `ui_english` is the window's own.
// UI thread. Lock order: settings, then the device texts, then history.
void change_interface_language(api::MainWindow& window, const InterfaceLanguageInputs& inputs, bool english);

// The captions of the active meeting record, as the caption list shows
// them.
void show_active_meeting_captions(api::MainWindow& window, const history::SessionArchive& archive);

}  // namespace kelvra::app::controller
