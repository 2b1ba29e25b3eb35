#include "app/devices/desktop_actions.h"

#include "app/window/ui_worker.h"
#include "platform/child_process.h"
#include "platform/sound_panel.h"

namespace kelvra::app::devices {

namespace {

// Starts the panel and hands the child to a detached reaper.
Status start_and_reap_sound_panel() {
  auto panel = platform::start_sound_panel();
  if (!panel) return fail(std::move(panel).error());
  window::run_detached_worker([pid = *panel] { (void)platform::wait_child(pid); });
  return {};
}

}  // namespace

void open_sound_control_panel(api::MainWindow& window) {
  if (Status started = start_and_reap_sound_panel(); !started) {
    window.set_audio_setup_message(started.error().user_text);
  }
}

void open_microphone_privacy_settings(window::Toast& toast) {
  if (start_and_reap_sound_panel()) return;
  toast.show("请在 Windows 设置中允许桌面应用访问麦克风");
}

void ClipboardCopier::copy(std::string_view text) {
  auto window = window_.upgrade();
  if (!window) return;
  const bool copied = clipboard_.set_text(text).ok();
  toast_->show(copied ? "已复制" : "复制失败");
}

}  // namespace kelvra::app::devices
