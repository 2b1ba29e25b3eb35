#pragma once

// No folder of app/ holds the window toolkit: only the programs start it.
#include "ui/qt_main_window.h"
