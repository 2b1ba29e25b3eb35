/*
 * Writes fixed and saved start values into a window one setter at a time; a translation that
 * cannot be selected is logged and the remaining values are still written.
 */
#include "app/window/window_start_values.h"

#include "base/log.h"

namespace kelvra::app::window {

void write_window_start_values(api::MainWindow& window, const store::Settings& settings, const std::string& ui_font,
                               const SelectTranslationLanguage& select_translation_language) {
  window.set_startup_flag_a(false);
  window.set_is_windows(is_windows);
  window.theme().set_dark(settings.dark_mode);
  const bool english = settings.ui_language == "en";
  window.set_ui_english(english);
  if (english) {
    // ui_english is already true here and stays true after a failed selection.
    if (Status selected = select_translation_language("en"); !selected) {
      log::failure("KELVRA_UI English translation unavailable: {}", selected.error().user_text);
    }
  }
  window.set_ui_font(ui_font);
}

}  // namespace kelvra::app::window
