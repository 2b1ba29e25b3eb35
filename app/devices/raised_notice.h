#pragma once

#include <string>

#include "api/main_window.h"

namespace kelvra::app::devices {

// A notice put up for one cause (a device, the sound server). It comes down
// when that cause reports ready again, unless another notice has replaced
// it meanwhile: that one is about something else.
struct RaisedNotice {
  std::string text{};  // as put up; empty: none up
};

// UI thread only.
void raise_notice(api::MainWindow& window, RaisedNotice& notice, std::string text);
void take_down_notice(api::MainWindow& window, RaisedNotice& notice);

}  // namespace kelvra::app::devices
