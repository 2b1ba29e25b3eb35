#pragma once

#include <memory>

#include "api/main_window.h"
#include "app/store/shared_settings.h"
#include "audio/speak_monitor.h"

// The speak monitor's saved switch and volume reach the window and the
// monitor at start-up; the window's monitor controls change them. UI thread.
namespace kelvra::app::workers {

// The monitor controls as the program last wrote them to the window: it is
// their only writer, so it asks this copy instead of reading them back.
struct ShownSpeakMonitor {
  bool on = true;
  int volume_percent = 15;
};

// Applies the saved switch and volume to the window and the monitor (under
// the settings lock), then installs the handlers of change_speak_monitor,
// save_speak_monitor_volume and preview_speak_monitor_volume.
void install_speak_monitor_handlers(const std::shared_ptr<api::MainWindow>& window,
                                    std::shared_ptr<store::SharedSettings> settings,
                                    std::shared_ptr<audio::SpeakMonitor> monitor);

// Switching off mutes the monitor at once, before anything is saved. The
// switch saves the volume the window shows. A
// failed save keeps the previous settings; switching off stays in force in
// memory (the monitor stays muted until the program ends) and the window
// says the setting was not saved.
void change_speak_monitor(api::MainWindow& window, ShownSpeakMonitor& shown, store::SharedSettings& settings,
                          audio::SpeakMonitor& monitor, bool on);

// Saves the volume limited to 0..100; the stored value does nothing. A
// failed save keeps the stored volume, except that muting (0 or less) stays
// in force in memory.
void change_speak_monitor_volume(api::MainWindow& window, ShownSpeakMonitor& shown, store::SharedSettings& settings,
                                 audio::SpeakMonitor& monitor, int percent);

// While the switch is on: the volume limited to 0..100 goes to the monitor
// and the window, unsaved (the user is dragging the control).
void preview_speak_monitor_volume(api::MainWindow& window, ShownSpeakMonitor& shown, audio::SpeakMonitor& monitor,
                                  int percent);

}  // namespace kelvra::app::workers
