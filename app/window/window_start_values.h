#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "api/main_window.h"
#include "app/store/settings.h"
#include "base/result.h"

namespace kelvra::app::window {

// The program runs the Windows layout and audio routes (the meeting bus,
// Hi-Fi Cable) on every system; the window's `is_windows` shows this.
inline constexpr bool is_windows = true;

// Selects the UI toolkit's translation language ("en" or "").
using SelectTranslationLanguage = std::function<Status(std::string_view name)>;

// Gives a new window the program's start values, in start-up order:
// `startup_flag_a` false, `is_windows` true, the saved colour scheme, the
// saved interface language (selecting the translation language "en" only
// when it is English; a failure is logged with "KELVRA_UI English
// translation unavailable: ") and `ui_font`. UI thread.
void write_window_start_values(api::MainWindow& window, const store::Settings& settings, const std::string& ui_font,
                               const SelectTranslationLanguage& select_translation_language);

}  // namespace kelvra::app::window
