#pragma once

#include "base/environment.h"

namespace kelvra::ui {

// Qt Quick Controls take QApplication's -style option (a widget style, as
// Qt documents it) for their own style, and a widget style's name
// ("fusion", "windows") names no Controls style: the window would not load.
// With such an option on the command line (`argv`, before QApplication
// takes it out), the window's controls keep the style they have without it
// (QT_QUICK_CONTROLS_STYLE, else Qt's default here, Fusion) and the option
// stays the widgets' (the file dialog). Before the window's QML loads.
void keep_controls_style_from_widget_option(int argc, char** argv, const Environment& environment);

}  // namespace kelvra::ui
