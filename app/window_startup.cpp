#include "app/window_startup.h"

#include "api/main_window_texts.h"
#include "api/runtime_text.h"
#include "base/check.h"
#include "base/log.h"
#include "platform/system_ui_font.h"

namespace kelvra::app {

void write_window_start_values(api::MainWindow& window, const Settings& settings, const std::string& ui_font,
                               const SelectTranslationLanguage& select_translation_language) {
  window.set_startup_flag_a(false);
  window.set_is_windows(true);
  window.theme().set_dark(settings.dark_mode);
  const bool english = settings.ui_language == "en";
  window.set_ui_english(english);
  if (english) {
    if (Status selected = select_translation_language("en"); !selected) {
      log::failure("KELVRA_UI English translation unavailable: {}", selected.error().user_text);
    }
  }
  window.set_ui_font(ui_font);
}

std::unique_ptr<ui::UiWindow> open_main_window(const Settings& settings) {
  auto created = ui::create_main_window();
  if (!created) {
    const Error& error = created.error();
    fail_invariant(__FILE__, __LINE__, "window: " + error.user_text + ": " + error.detail);
  }
  std::unique_ptr<ui::UiWindow> opened = std::move(created.value());
  api::MainWindow& window = *opened->window();

  api::enable_runtime_text(window);
  write_window_start_values(window, settings, platform::system_ui_font_name(), ui::select_translation_language);
  const api::MainWindowTexts texts;
  log::status(api::log_ui_provider_texts(texts));
  api::set_main_window_texts(window, texts);
  window.set_startup_flag_b(false);
  return opened;
}

}  // namespace kelvra::app
