#pragma once

#include <string>

#include "api/main_window.h"
#include "app/devices/audio_route_state.h"
#include "app/store/settings.h"
#include "audio-routing/cable_detection.h"

namespace kelvra::app::devices {

// A cable status as the window names it, in the interface language.
std::string cable_status_label(const audio_routing::CableStatus& status, bool english);
// The longer text: what the status means and what to do about it.
std::string cable_status_detail(const audio_routing::CableStatus& status, bool english);

// True when both cables are ready (the detection has a signature), that
// signature is the one that last passed the cable test, and the saved
// routes are the detected ones.
bool routes_verified(const store::Settings& settings, const audio_routing::WindowsCableDetection& detection);

// What the Hi-Fi Cable's check says, in Chinese: that its routes passed the
// cable test, or what its status means.
std::string hifi_check_detail(const store::Settings& settings, const audio_routing::WindowsCableDetection& detection);

// Notes the Hi-Fi Cable's state and the saved listen source in `routes`
// and writes both cables' state and the settings' route flags into the
// window; the texts in Chinese, which the window words in the interface
// language. A Hi-Fi Cable configuration under way (`routes`'
// `hifi_configuring`) keeps its failure flag up.
// UI thread; the caller passes a settings copy and holds no lock, since a
// property write may run handlers that take the settings lock.
void show_windows_audio_status(api::MainWindow& window, AudioRouteState& routes, const store::Settings& settings,
                               const audio_routing::WindowsCableDetection& detection);

}  // namespace kelvra::app::devices
