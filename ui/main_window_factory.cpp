/*
 * Wraps the Qt window in the toolkit-free `UiWindow` interface, so that callers handle only
 * standard strings, results and shared handles. Most calls forward to the window, with text
 * converted at this boundary.
 */
#include "ui/main_window_factory.h"

#include "ui/lang.h"
#include "ui/qt_main_window.h"
#include "ui/qt_ui_timers.h"
#include "ui/window_presenting.h"

namespace kelvra::ui {
namespace {

class QtUiWindow final : public UiWindow {
 public:
  explicit QtUiWindow(std::shared_ptr<QtMainWindow> window) : window_(std::move(window)) {
    // Reads the member, since the move in the initialiser left the parameter null.
    keep_the_state_across_minimising(window_->quick_window());
  }

  std::shared_ptr<api::MainWindow> window() const override { return window_; }
  std::shared_ptr<api::UiDispatcher> dispatcher() const override { return window_->dispatcher(); }
  api::UiTimers& timers() override { return timers_; }
  Status run() override { return window_->run(); }
  platform::ShowOutcome present(const platform::ShowRequest& launch) override { return present_window(window_->quick_window(), launch); }
  Result<std::string> set_member(const std::string& name, const std::string& json) override {
    auto written = window_->write_member_json(QString::fromStdString(name), QByteArray::fromStdString(json));
    if (!written) return fail(std::move(written.error()));
    return written.value().toStdString();
  }
  void settle() override { window_->settle(); }
  Status save_first_frame(const std::string& path) override {
    return window_->save_first_frame(QString::fromStdString(path));
  }

 private:
  // Shared with callers of `window()`, so it can outlive this wrapper. Members are destroyed in
  // reverse order, so the timers go before this handle.
  std::shared_ptr<QtMainWindow> window_;
  QtUiTimers timers_;
};

}  // namespace

Result<std::unique_ptr<UiWindow>> create_main_window() {
  auto window = create_qt_main_window();
  if (!window) return fail(std::move(window.error()));
  std::unique_ptr<UiWindow> opened = std::make_unique<QtUiWindow>(std::move(window.value()));
  return opened;
}

Status select_translation_language(std::string_view name) {
  // The size is passed along because a string_view need not end in a null character.
  return Lang::instance().select(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

}  // namespace kelvra::ui
