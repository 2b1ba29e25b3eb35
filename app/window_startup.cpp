#include "app/window_startup.h"

#include "api/main_window_texts.h"
#include "api/runtime_text.h"
#include "app/window_start_values.h"
#include "base/check.h"
#include "base/log.h"
#include "platform/system_ui_font.h"

namespace kelvra::app {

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
