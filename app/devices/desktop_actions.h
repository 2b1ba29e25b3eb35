#pragma once

#include <memory>
#include <string_view>

#include "api/main_window.h"
#include "api/main_window_weak.h"
#include "api/ui_timers.h"
#include "app/window/toast.h"
#include "platform/clipboard.h"

namespace kelvra::app::devices {

// Opens the desktop's sound panel without waiting for it (a detached
// worker reaps it); "pavucontrol: " and the system's text go into
// `audio_setup_message` when it cannot start.
void open_sound_control_panel(api::MainWindow& window);

// There is no per-application microphone permission on the sound server,
// so this opens the sound panel too; the permission toast (worded here to
// name the panel to install) shows when none starts.
void open_microphone_privacy_settings(window::Toast& toast);

// Copies texts for the window and shows the outcome as a toast. UI thread;
// lives as long as its window handlers.
class ClipboardCopier {
 public:
  ClipboardCopier(platform::Clipboard& clipboard, std::shared_ptr<window::Toast> toast, api::MainWindowWeak window)
      : clipboard_(clipboard), toast_(std::move(toast)), window_(std::move(window)) {}

  void copy(std::string_view text);

 private:
  platform::Clipboard& clipboard_;
  std::shared_ptr<window::Toast> toast_;
  api::MainWindowWeak window_;
};

}  // namespace kelvra::app::devices
