/*
 * Binds the program to the UI toolkit in two ways. ui_window_toolkit returns a bundle whose
 * create_window starts the application object, then the window, and hands both out as one
 * ProgramWindow that forwards its calls to them; neither exists until that function is called.
 * open_main_window creates only the window, so it relies on an application started elsewhere, and
 * fills the window with translator, start values and texts before returning it.
 */
#include "app/window_startup.h"

#include "api/main_window_texts.h"
#include "api/runtime_text.h"
#include "app/window/window_start_values.h"
#include "base/check.h"
#include "base/log.h"
#include "platform/system_ui_font.h"
#include "ui/qt_clipboard.h"
#include "ui/qt_file_chooser.h"
#include "ui/ui_application.h"

namespace kelvra::app {
namespace {

// The real window with the application object it needs; the window goes
// first.
class ToolkitWindow final : public controller::ProgramWindow {
 public:
  ToolkitWindow(std::unique_ptr<ui::UiApplication> application, std::unique_ptr<ui::UiWindow> window)
      : application_(std::move(application)), window_(std::move(window)) {}

  std::shared_ptr<api::MainWindow> window() const override { return window_->window(); }
  std::shared_ptr<api::UiDispatcher> dispatcher() const override { return window_->dispatcher(); }
  api::UiTimers& timers() override { return window_->timers(); }
  Status run() override { return window_->run(); }
  platform::ShowOutcome present(const platform::ShowRequest& launch) override { return window_->present(launch); }
  void on_display_lost(std::function<void()> quit_now) override { application_->on_display_lost(std::move(quit_now)); }
  void own_shutdown_begins() override { application_->own_shutdown_begins(); }
  void own_shutdown_saved() override { application_->own_shutdown_saved(); }

 private:
  // Members are destroyed in reverse order of declaration, so swapping these two would destroy the
  // application before its window.
  std::unique_ptr<ui::UiApplication> application_;
  std::unique_ptr<ui::UiWindow> window_;
};

}  // namespace

controller::WindowToolkit ui_window_toolkit(int& argc, char** argv, const Environment& environment) {
  return controller::WindowToolkit{
      .create_window = [&argc, argv, &environment]() -> Result<std::unique_ptr<controller::ProgramWindow>> {
        auto application = ui::UiApplication::start(argc, argv, environment);
        if (!application) return fail(std::move(application.error()));
        auto window = ui::create_main_window();
        // The application started above is destroyed on this return.
        if (!window) return fail(std::move(window.error()));
        return std::unique_ptr<controller::ProgramWindow>(
            std::make_unique<ToolkitWindow>(std::move(application.value()), std::move(window.value())));
      },
      .select_translation_language = ui::select_translation_language,
      .file_chooser = std::make_shared<ui::QtFileChooser>(),
      .clipboard = std::make_shared<ui::QtClipboard>(),
  };
}

std::unique_ptr<ui::UiWindow> open_main_window(const store::Settings& settings) {
  auto created = ui::create_main_window();
  if (!created) {
    const Error& error = created.error();
    // Does not return, so the value below is read without another check.
    fail_invariant(__FILE__, __LINE__, controller::window_failure_line(error));
  }
  std::unique_ptr<ui::UiWindow> opened = std::move(created.value());
  // The reference owns nothing: it relies on opened keeping the window alive.
  api::MainWindow& window = *opened->window();

  api::enable_runtime_text(window);
  window::write_window_start_values(window, settings, platform::system_ui_font_name(), ui::select_translation_language);
  const api::MainWindowTexts texts;
  log::status(api::log_ui_provider_texts(texts));
  api::set_main_window_texts(window, texts);
  window.set_startup_flag_b(false);
  return opened;
}

}  // namespace kelvra::app
