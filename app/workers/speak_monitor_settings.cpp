/*
 * Carries the monitor's switch and volume between the stored settings, the window and the audio
 * monitor. Installation pushes the saved values out and hooks three window callbacks, which share
 * one ShownSpeakMonitor. A change copies the settings under their lock, saves the copy and adopts
 * it as a whole only if the save worked; a preview leaves the settings alone and reaches just the
 * monitor and the window.
 */
#include "app/workers/speak_monitor_settings.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "api/main_window_weak.h"

namespace kelvra::app::workers {

namespace {

constexpr const char* muted_but_unsaved = "耳返已静音，但设置未能保存。下次启动请检查耳返设置。";
constexpr const char* restored_after_failure = "无法保存耳返设置，已恢复原设置。";

// Clamping comes before the narrowing cast: 300 becomes 100, where a bare cast would give 44, and
// -5 becomes 0.
std::uint8_t percent_in_range(int percent) { return static_cast<std::uint8_t>(std::clamp(percent, 0, 100)); }

void show_failure(api::MainWindow& window, const char* text) {
  window.set_speak_monitor_message(text);
}

// The copy and the window are written together, since the preview decides by shown.on and the
// switch saves shown.volume_percent without asking the window.
void show_switch(api::MainWindow& window, ShownSpeakMonitor& shown, bool on) {
  shown.on = on;
  window.set_speak_monitor_switch(on);
}

void show_volume(api::MainWindow& window, ShownSpeakMonitor& shown, int percent) {
  shown.volume_percent = percent;
  window.set_speak_monitor_volume_percent(percent);
}

}  // namespace

void install_speak_monitor_handlers(const std::shared_ptr<api::MainWindow>& window,
                                    std::shared_ptr<store::SharedSettings> settings,
                                    std::shared_ptr<audio::SpeakMonitor> monitor) {
  auto shown = std::make_shared<ShownSpeakMonitor>();
  {
    std::lock_guard lock(settings->mutex);
    const store::Settings& saved = settings->settings;
    show_switch(*window, *shown, saved.speak_monitor_enabled);
    show_volume(*window, *shown, std::min<int>(saved.speak_monitor_volume, 100));
    monitor->set_monitor_volume(saved.speak_monitor_volume);
    monitor->set_monitor_enabled(saved.speak_monitor_enabled);
  }
  // The callbacks are handed to the window itself, so they hold it weakly; a strong pointer kept
  // inside it would form a cycle and the window would never be freed.
  const api::MainWindowWeak weak(window);
  window->on_change_speak_monitor([weak, shown, settings, monitor](bool on) {
    if (auto strong = weak.upgrade()) change_speak_monitor(*strong, *shown, *settings, *monitor, on);
  });
  window->on_save_speak_monitor_volume([weak, shown, settings, monitor](int percent) {
    if (auto strong = weak.upgrade()) change_speak_monitor_volume(*strong, *shown, *settings, *monitor, percent);
  });
  window->on_preview_speak_monitor_volume([weak, shown, monitor](int percent) {
    if (auto strong = weak.upgrade()) preview_speak_monitor_volume(*strong, *shown, *monitor, percent);
  });
}

void change_speak_monitor(api::MainWindow& window, ShownSpeakMonitor& shown, store::SharedSettings& settings,
                          audio::SpeakMonitor& monitor, bool on) {
  if (!on) {
    // Done before the settings lock is taken, so neither a slow save nor another holder of the
    // lock can delay the mute.
    monitor.set_monitor_enabled(false);
    show_switch(window, shown, false);
  }
  std::lock_guard lock(settings.mutex);
  store::Settings changed = settings.settings;
  changed.speak_monitor_enabled = on;
  // This also saves a volume that was only previewed: drag to 40, then use the switch, and 40 is
  // written although no volume save ran.
  changed.speak_monitor_volume = percent_in_range(shown.volume_percent);
  if (settings.save(changed)) {
    settings.settings = std::move(changed);
    window.set_speak_monitor_message("");
    monitor.set_monitor_volume(settings.settings.speak_monitor_volume);
    monitor.set_monitor_enabled(on);
    show_switch(window, shown, on);
    return;
  }
  // The changed copy is dropped and only the switch is carried into memory, so a later save made
  // from these settings writes it as off too.
  if (!on) settings.settings.speak_monitor_enabled = false;
  // A previewed volume may still be in force, so the monitor and the window go back to the stored
  // one.
  monitor.set_monitor_volume(settings.settings.speak_monitor_volume);
  show_volume(window, shown, settings.settings.speak_monitor_volume);
  show_failure(window, on ? restored_after_failure : muted_but_unsaved);
}

void change_speak_monitor_volume(api::MainWindow& window, ShownSpeakMonitor& shown, store::SharedSettings& settings,
                                 audio::SpeakMonitor& monitor, int percent) {
  const std::uint8_t volume = percent_in_range(percent);
  std::lock_guard lock(settings.mutex);
  if (volume == settings.settings.speak_monitor_volume) return;
  store::Settings changed = settings.settings;
  changed.speak_monitor_volume = volume;
  if (settings.save(changed)) {
    settings.settings = std::move(changed);
    window.set_speak_monitor_message("");
  } else if (percent <= 0) {
    settings.settings.speak_monitor_volume = 0;
    show_failure(window, muted_but_unsaved);
  } else {
    show_failure(window, restored_after_failure);
  }
  // Reads memory after the branches, so one pair of calls serves each outcome: with 15 stored, a
  // failed save of 40 puts 15 back, while a failed save of 0 applies 0.
  monitor.set_monitor_volume(settings.settings.speak_monitor_volume);
  show_volume(window, shown, settings.settings.speak_monitor_volume);
}

void preview_speak_monitor_volume(api::MainWindow& window, ShownSpeakMonitor& shown, audio::SpeakMonitor& monitor,
                                  int percent) {
  if (!shown.on) return;
  const std::uint8_t volume = percent_in_range(percent);
  monitor.set_monitor_volume(volume);
  show_volume(window, shown, volume);
}

}  // namespace kelvra::app::workers
